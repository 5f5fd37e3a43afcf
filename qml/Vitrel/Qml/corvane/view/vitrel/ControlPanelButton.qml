import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// One action of the control panel: an icon and a text, the width of the panel.
T.ItemDelegate {
    id: root

    property url iconSource

    width: parent ? parent.width : implicitWidth
    implicitWidth: 260
    implicitHeight: 38
    leftPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        spacing: 10

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: root.iconSource
            sourceSize: Qt.size(40, 40)
        }
        Gui.Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: root.font
        }
    }

    background: Rectangle {
        radius: Style.radiusSmall
        color: root.down ? Gui.Theme.palette.listPressedColor
                         : root.hovered || root.visualFocus ? Gui.Theme.palette.listHoveredColor : "transparent"
    }
}
