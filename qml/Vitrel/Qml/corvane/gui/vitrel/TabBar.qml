import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// Tabs that underline the current one. Left and Right move between them.
T.TabBar {
    id: root

    implicitWidth: contentWidth
    implicitHeight: 32
    spacing: 4

    contentItem: ListView {
        model: root.contentModel
        currentIndex: root.currentIndex
        spacing: root.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
    }

    background: Rectangle {
        color: "transparent"

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Gui.Theme.palette.borderColor
        }
    }
}
