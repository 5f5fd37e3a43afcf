import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui

Item {
    implicitWidth: 7
    height: parent ? parent.height : 0

    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: parent.height - 6
        color: Base.Graphics.setAlpha(Gui.Theme.palette.windowTextColor, 0.18)
    }
}
