import QtQuick
import corvane.gui 1.1 as Gui

// The count of new things, in a bubble over the top right corner of a button; hidden at zero.
Rectangle {
    id: root

    property int count: 0

    anchors { right: parent.right; top: parent.top }
    visible: count > 0
    width: Math.max(16, countLabel.implicitWidth + 8)
    height: 16
    radius: 8
    color: Gui.Theme.palette.primaryColor
    Accessible.role: Accessible.StaticText
    Accessible.name: countLabel.text

    Text {
        id: countLabel
        anchors.centerIn: parent
        text: root.count > 99 ? "99+" : root.count
        textFormat: Text.PlainText
        // The desktop's highlight, which the accent is under high contrast, may be light.
        color: Gui.Theme.palette.primaryTextColor // qmllint disable type
        font.pixelSize: 10
        font.weight: Font.DemiBold
    }
}
