import QtQuick
import corvane.gui 1.1 as Gui

// Marks its parent as having the keyboard's focus.
Rectangle {
    anchors { fill: parent; margins: -2 }
    radius: 4
    color: "transparent"
    border.color: Gui.Theme.palette.primaryColor
}
