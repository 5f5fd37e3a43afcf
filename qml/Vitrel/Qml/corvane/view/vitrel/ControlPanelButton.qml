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
    // Qt Quick offers a screen reader no Press of a delegate: it gets the one a button has.
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        spacing: 10

        Gui.ColoredImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: root.iconSource
            sourceSize: Qt.size(40, 40)
            // Drawn in a dark grey of their own, which the desktop's dark ground of high contrast would swallow: there
            // it takes the colour of the text beside it.
            color: Gui.Contrast.high ? Gui.Theme.palette.textWhen(root.enabled, Gui.Theme.palette.textColor)
                                     : "transparent"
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
