// Its parts are made only by Repeaters: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// The options of a new subscription: which content it downloads and how, with Reset and Download.
FocusScope {
    id: root

    property string title: qsTr("Advanced Download Options")
    // Each is { title, icon, checked, toggle(on) }.
    property var contentSwitches: []
    // What a product adds below the content switches.
    default property alias additionalContent: additional.data
    property bool resetAvailable: false
    property bool downloadAvailable: true
    // Why Download is greyed, when the options themselves leave nothing to download; shown beside it.
    property string unavailableReason

    signal resetRequested()
    signal downloadRequested()
    signal closeRequested(int reason)

    // The whole of the options; the dialog that shows them gives them less where the window is lower, and they
    // scroll.
    readonly property int maxHeight: column.implicitHeight + 2 * Style.margin

    width: 520
    height: maxHeight
    focus: true
    Keys.onReturnPressed: if (downloadAvailable) downloadRequested()
    Keys.onEnterPressed: if (downloadAvailable) downloadRequested()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
    }

    Flickable {
        id: flickable
        // The ring of a control at an edge stays in view.
        readonly property int ringRoom: 4

        anchors.fill: parent
        contentHeight: root.maxHeight
        clip: contentHeight > height
        interactive: clip
        boundsBehavior: Flickable.StopAtBounds

        // The control with the keyboard is scrolled wholly into view, with its ring.
        readonly property Item focused: root.activeFocus ? root.Window.activeFocusItem : null
        onFocusedChanged: reveal(focused)

        function reveal(control) {
            if (!control || !Gui.Focus.contains(column, control))
                return
            const top = control.mapToItem(flickable.contentItem, 0, 0).y - ringRoom
            const bottom = top + control.height + 2 * ringRoom
            if (top < contentY)
                contentY = Math.max(0, top)
            else if (bottom > contentY + height)
                contentY = Math.min(bottom, contentHeight) - height
        }


        Column {
            id: column
            x: Style.margin
            y: Style.margin
            width: flickable.width - 2 * Style.margin
            spacing: Style.spacingLarge

            Gui.Label {
                text: root.title
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 4
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Gui.Label {
                text: qsTr("Content")
                color: Gui.Theme.palette.secondaryTextColor
            }
            Row {
                spacing: Style.spacing

                // By count: the list is made anew whenever a switch changes, and new buttons would take the keyboard
                // from the one that was pressed.
                Repeater {
                    model: root.contentSwitches.length

                    Vitrel.Button {
                        required property int index
                        readonly property var option: root.contentSwitches[index]
                        objectName: "optionContent" + index
                        focus: index === 0
                        // The first has the keyboard when the options open, and shows it.
                        ringWithTheKeyboard: true
                        checkable: true
                        checked: option.checked
                        primary: checked
                        iconSource: option.icon
                        text: option.title
                        onToggled: {
                            option.toggle(checked)
                            checked = Qt.binding(() => option.checked)
                        }
                    }
                }
            }
            Column {
                id: additional
                width: parent.width
                spacing: Style.spacingLarge
            }
            Row {
                id: actions
                anchors.right: parent.right
                spacing: Style.spacing

                Gui.Label {
                    objectName: "optionsUnavailable"
                    anchors.verticalCenter: parent.verticalCenter
                    // Wrapped in the room that the buttons leave, as large text would run past the dialog's edge.
                    width: Math.min(implicitWidth, column.width - reset.width - download.width - 2 * actions.spacing)
                    visible: text !== ""
                    text: root.unavailableReason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    color: Gui.Theme.palette.secondaryTextColor
                    // Told as it appears, as the greyed Download below says why it is greyed.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Vitrel.Button {
                    id: reset
                    objectName: "optionsReset"
                    enabled: root.resetAvailable
                    text: qsTr("Reset")
                    onClicked: root.resetRequested()
                }
                Vitrel.Button {
                    id: download
                    objectName: "optionsDownload"
                    primary: true
                    enabled: root.downloadAvailable
                    iconSource: "qrc:/image/download.svg"
                    text: qsTr("Download")
                    Accessible.description: root.unavailableReason
                    onClicked: root.downloadRequested()
                }
            }
        }
    }

    Gui.ScrollBar { anchors.right: parent.right; flickable: flickable }

    // Last in the order of Tab, after Download.
    Gui.IconButton {
        objectName: "optionsClose"
        anchors { right: parent.right; top: parent.top; margins: Style.spacingLarge }
        padding: 4
        source: "qrc:/image/close.svg"
        tooltipText: qsTr("Close")
        onClicked: root.closeRequested(1)
    }
}
