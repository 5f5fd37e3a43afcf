import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

T.MenuSeparator {
    implicitWidth: 200
    implicitHeight: visible ? 9 : 0
    topPadding: 4
    bottomPadding: 4

    contentItem: Rectangle {
        implicitHeight: 1
        color: Gui.Theme.palette.borderColor
    }
}
