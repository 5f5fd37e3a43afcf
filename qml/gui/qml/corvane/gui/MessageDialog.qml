// Its parts are made only by Repeaters and by holders of bound components: Qt 6.4's Loader would refuse a bound
// component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// A message box inside the window. Set the message's properties and call `openDialog`; a message that finds the
// box occupied waits for its turn.
Item {
    id: root

    enum Priority { Highest, Normal }
    enum ButtonType { AcceptButton, RejectButton, CriticalButton, InfoButton, DangerButton }

    property string title
    property string text
    // Without one, the icon is that of `iconType`.
    property url iconSource
    property color iconColor: "transparent"
    property int iconType: -1
    // Each is { text, type, action }: a ButtonType, and optionally a function that is called once the box has closed.
    property var buttons: []
    property var checkboxes: []
    // Otherwise only the buttons and `closeDialog` close the box.
    property bool closable: true
    // A message of the highest priority replaces the one that is shown.
    property int priority: MessageDialog.Normal
    property var viewModel: null
    property real popupMinWidth: 280

    property real popupMinHeight: 208
    property real buttonMinWidth: 248
    property real iconWidth: 32
    property real iconHeight: 32
    property real closeButtonMargins: 16
    readonly property bool opened: popup.visible
    readonly property alias content: contentLoader.item

    required property url closeButtonSource
    // Lays a message out. It is given those of these properties that it declares: title, description, iconSource,
    // iconColor, minWidth, checkboxes, viewModel, and buttonRow, a Component for it to hold in a BoundLoader: the
    // component is bound to this file, which a Loader refuses.
    required property Component contentComponent
    // A function from an icon type to a URL.
    required property var iconSourceByType
    // A function from a ButtonType to the Component of a button, which has `text` and `clicked`.
    required property var buttonComponentByType

    function openDialog() {
        const message = {
            title, iconColor: Qt.darker(iconColor, 1), buttons, checkboxes, closable, viewModel,
            description: text,
            // A function that the user sets: Qt cannot tell that the property holds one.
            iconSource: String(iconSource) || (iconSourceByType(iconType) ?? ""), // qmllint disable type
            minWidth: popupMinWidth
        }
        const waits = priority !== MessageDialog.Highest && (opened || popup.queue.length > 0)
        reset()
        if (waits)
            popup.queue.push(message)
        else
            popup.present(message)
    }

    function closeDialog() {
        popup.close()
    }

    function reset() {
        title = text = iconSource = ""
        iconColor = "transparent"
        iconType = -1
        buttons = []
        checkboxes = []
        closable = true
        priority = MessageDialog.Normal
        viewModel = null
        popupMinWidth = 280
    }

    function openNextInQueue() {
        if (!opened && popup.queue.length > 0)
            popup.present(popup.queue.shift())
    }

    // Side by side, the first (the default) on the right, as in every dialog of the program. They are made from
    // left to right, the order in which Tab goes through them.
    Component {
        id: buttonRow

        Row {
            spacing: 8

            Repeater {
                model: popup.message.buttons.length

                // Not a Loader, which refuses a component bound to the file that declares it.
                Gui.BoundLoader {
                    required property int index
                    readonly property var description: popup.message.buttons[popup.message.buttons.length - 1 - index] ?? {}

                    sourceComponent: root.buttonComponentByType(description.type ?? MessageDialog.AcceptButton)
                    width: Math.max(root.buttonMinWidth, implicitWidth)
                    givesWidth: true
                    onLoaded: {
                        item.text = Qt.binding(() => description.text ?? "")
                        item.clicked.connect(() => popup.choose(description))
                    }
                }
            }
        }
    }

    T.Popup {
        id: popup

        // What a screen reader names the message by.
        readonly property string title: message.title || message.description || ""

        property var message: ({ buttons: [], closable: true, minWidth: 0 })
        readonly property var queue: []

        function present(next) {
            message = next
            for (const [name, value] of Object.entries(Object.assign({ buttonRow }, next))) {
                if (name in root.content)
                    root.content[name] = value
            }
            open()
        }

        function choose(button) {
            close()
            if (button.action)
                button.action()
        }

        anchors.centerIn: T.Overlay.overlay
        width: Math.max(message.minWidth, contentLoader.implicitWidth)
        height: Math.max(root.popupMinHeight, contentLoader.implicitHeight)
        modal: true
        focus: true
        closePolicy: message.closable ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose

        // A popup cannot open while it is still closing.
        onClosed: Qt.callLater(root.openNextInQueue)

        T.Overlay.modal: Rectangle { color: Gui.Theme.palette.blackBaseColorWithAlpha }

        background: Rectangle {
            radius: 10
            color: Gui.Theme.palette.baseColor
        }

        // Made at once, since its parts are named; no user of the control replaces it.
        contentItem: Item { // qmllint disable deferred-property-id
            id: box

            // Tab comes round inside the box instead of reaching the window behind it.
            Gui.TabKeys {
                enabled: popup.visible && Gui.Focus.tabsWithin(box, box.Window.activeFocusItem)
                onTabbed: forward => Gui.Focus.moveWithin(box, forward)
            }

            Gui.BoundLoader {
                id: contentLoader
                anchors.fill: parent
                givesWidth: true
                givesHeight: true
                focus: true
                sourceComponent: root.contentComponent
            }

            // After the buttons in the order of Tab.
            Gui.IconButton {
                objectName: "messageBoxClose"
                anchors { top: parent.top; right: parent.right; margins: root.closeButtonMargins }
                visible: popup.message.closable
                source: root.closeButtonSource
                Accessible.name: qsTr("Close")
                onClicked: root.closeDialog()
            }
        }
    }
}
