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
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    Accessible.name: text
    Accessible.description: description
    Accessible.checkable: true
    Accessible.checked: checked

    Keys.onReturnPressed: { toggle(); toggled() }

    indicator: Rectangle {
        x: root.width - width
        y: 2
        width: 40
        height: 22
        radius: 11
        color: Gui.Theme.palette.textWhen(root.enabled, root.checked ? Gui.Theme.palette.primaryColor
                                                      : root.hovered ? Gui.Theme.palette.listPressedColor
                                                                     : Gui.Theme.palette.borderColor)
        Behavior on color { ColorAnimation { duration: 100 } }

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            // In the desktop's colours, the track may be white.
            color: Gui.Theme.palette.greyedByColour ? Gui.Theme.palette.groundWhen(root.enabled, Gui.Theme.palette.baseColor)
                                                    : "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 100 } }
        }
        Rectangle {
            anchors { fill: parent; margins: -3 }
            radius: 14
            color: "transparent"
            border.color: Gui.Theme.palette.primaryColor
            border.width: 2
            visible: root.visualFocus
        }
    }

    contentItem: Column {
        spacing: 2

        Gui.Label {
            width: parent.width
            text: root.text
            wrapMode: Text.Wrap
        }
        Gui.Label {
            width: parent.width
            visible: text !== ""
            text: root.description
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.textWhen(root.enabled, Gui.Theme.palette.secondaryTextColor)
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 2
        }
    }
}
