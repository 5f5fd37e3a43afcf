import QtQuick
import corvane.gui 1.1 as Gui

// A small mark over a cover: an icon, a text, or both, on a dark or an accent-coloured ground.
Rectangle {
    id: root

    property url iconSource
    property string text
    // What the icon stands for, which a screen reader says where the badge has no text.
    property string iconName
    property bool accent: false

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 20
    radius: 4
    color: accent ? Gui.Theme.palette.primaryColor : "#99000000"
    // The desktop's highlight, which the accent is under high contrast, may be light.
    readonly property color inkColor: accent ? Gui.Theme.palette.primaryTextColor : "#FFFFFF" // qmllint disable type
    Accessible.role: Accessible.StaticText
    Accessible.name: text !== "" ? text : iconName

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3

        Gui.ColoredImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconSource.toString() !== ""
            width: 14
            height: 14
            sourceSize: Qt.size(14, 14)
            source: root.iconSource
            color: root.inkColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: root.text
            textFormat: Text.PlainText
            color: root.inkColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 3
            font.weight: Font.DemiBold
        }
    }
}
