import QtQuick
import corvane.gui 1.1 as Gui

Rectangle {
    implicitWidth: 100
    implicitHeight: 1
    color: Gui.Theme.palette.borderColor
}
