import QtQuick
import corvane.gui 1.1 as Gui

// IconButton 1.0: an icon in fixed colours, for the left button only.
Item {
    id: root

    property url source
    property color normalColor: "#000000"
    property color hoveredColor: "#116cd6"
    // Left transparent, a press dims the icon instead.
    property color pressedColor: "transparent"
    property real padding: 0
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed

    signal clicked(var mouse)

    implicitWidth: icon.implicitWidth + 2 * padding
    implicitHeight: icon.implicitHeight + 2 * padding
    Accessible.role: Accessible.Button

    Gui.ColoredImage {
        id: icon
        anchors { fill: parent; margins: root.padding }
        source: root.source
        fillMode: Image.PreserveAspectFit
        color: root.pressed && root.pressedColor.a > 0 ? root.pressedColor
                                                       : root.hovered ? root.hoveredColor : root.normalColor
        opacity: root.pressed && root.pressedColor.a === 0 ? 0.5 : 1
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => root.clicked(mouse)
    }
}
