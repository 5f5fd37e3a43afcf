import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A push button: filled in the accent colour when `primary`, grey otherwise. Return and Space click it, and toggle a
// checkable one; a hidden button takes no key.
T.Button {
    id: root

    property bool primary: false
    property url iconSource
    property bool danger: false
    // The ring shows whenever the button has the keyboard, not only once Tab has brought it, as for a button that
    // has the keyboard from the start.
    property bool ringWithTheKeyboard: false
    readonly property bool ringShown: visualFocus || (ringWithTheKeyboard && activeFocus)

    readonly property var palette_: Gui.Theme.palette
    readonly property color fillColor: {
        if (!enabled)
            return palette_.groundWhen(false, primary || danger ? (danger ? palette_.errorColor : palette_.primaryColor)
                                                                : palette_.cardColor)
        if (primary || danger) {
            const base = danger ? palette_.errorColor : palette_.primaryColor
            return down ? Qt.darker(base, 1.25) : hovered ? Qt.darker(base, 1.1) : base
        }
        return down ? palette_.listPressedColor : hovered ? palette_.listHoveredColor : palette_.cardColor
    }
    readonly property color labelColor: palette_.textWhen(enabled, primary || danger ? palette_.primaryTextColor
                                                                        : palette_.textColor)

    implicitWidth: Math.max(88, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Style.controlHeight
    leftPadding: 16
    rightPadding: 16
    spacing: 6
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    font.weight: Font.DemiBold
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    Accessible.name: text
    Accessible.checkable: checkable
    Accessible.checked: checked

    Keys.onReturnPressed: pressFromKeyboard()
    Keys.onEnterPressed: pressFromKeyboard()

    // What Space does, as the template has it: toggle first, then click.
    function pressFromKeyboard() {
        if (!visible || !enabled)
            return
        if (checkable) {
            toggle()
            toggled()
        }
        clicked()
    }

    // Made at once, since its parts are named; no user of the control replaces it.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: root.spacing

            Gui.ColoredImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconSource.toString() !== ""
                width: 18
                height: 18
                sourceSize: Qt.size(18, 18)
                source: root.iconSource
                color: root.labelColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.labelColor
            }
        }
    }

    background: Rectangle {
        radius: Style.radius
        color: root.fillColor
        // A greyed button drawn in the desktop's colours may take the window's ground: its border keeps its shape.
        border.color: root.labelColor
        border.width: !root.enabled && root.palette_.greyedByColour ? 1 : 0
        Behavior on color { ColorAnimation { duration: 80 } }

        Rectangle {
            anchors { fill: parent; margins: -3 }
            radius: Style.radius + 3
            color: "transparent"
            border.color: Gui.Theme.palette.primaryColor
            border.width: 2
            visible: root.ringShown
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
