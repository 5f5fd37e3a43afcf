import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// A switch with its label on the left and an optional description below it.
T.Switch {
    id: root

    property string description

    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, 280)
    implicitHeight: Math.max(implicitContentHeight, 24)
    rightPadding: 52
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.description: description
    Accessible.checkable: true
    Accessible.checked: checked

    Keys.onReturnPressed: { toggle(); toggled() }

    // The track is filled with the accent when on and with the outline's colour when off, each standing out from the
    // ground as a control's state must; under the desktop's colours, where both may be one colour, an off track is
    // hollow instead.
    indicator: Rectangle {
        readonly property Gui.Palette colors: Gui.Theme.palette
        readonly property color ink: colors.textWhen(root.enabled, root.checked ? colors.primaryColor
                                                             : root.hovered ? colors.secondaryTextColor
                                                                            : colors.controlBorderColor)
        readonly property bool hollow: !root.checked && colors.greyedByColour

        x: root.width - width
        y: 2
        width: 40
        height: 22
        radius: 11
        // A greyed switch fades, as long as its texts can still be read.
        opacity: root.enabled ? 1 : colors.disabledOpacity
        color: hollow ? colors.groundWhen(root.enabled, colors.baseColor) : ink
        border.color: ink
        border.width: hollow ? 2 : 0
        Behavior on color { ColorAnimation { duration: 100 } }

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: parent.hollow ? parent.ink
                 : parent.colors.greyedByColour ? parent.colors.groundWhen(root.enabled, parent.colors.baseColor)
                                                : "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 100 } }
        }
        Rectangle {
            anchors { fill: parent; margins: -3 }
            radius: 14
            color: "transparent"
            border.color: parent.colors.primaryColor
            border.width: 2
            visible: root.visualFocus
        }
    }

    contentItem: Column {
        spacing: 2

        // Greyed, the label takes the colour of greyed texts rather than fading: it still tells what the switch is.
        Gui.Label {
            width: parent.width
            text: root.text
            wrapMode: Text.Wrap
            opacity: 1
            color: Gui.Theme.palette.textWhen(root.enabled, root.enabled ? Gui.Theme.palette.textColor
                                                                          : Gui.Theme.palette.secondaryTextColor)
        }
        // The description is read whether the switch is greyed or not: it may tell why it is.
        Gui.Label {
            objectName: "switchDescription"
            width: parent.width
            visible: text !== ""
            text: root.description
            wrapMode: Text.Wrap
            opacity: 1
            color: Gui.Theme.palette.secondaryTextColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 2
        }
    }
}
