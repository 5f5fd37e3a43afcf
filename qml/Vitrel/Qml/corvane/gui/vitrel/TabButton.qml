import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

T.TabButton {
    id: root

    property url iconSource

    // Its own width: the tab bar would make all tabs as wide as each other.
    width: implicitWidth
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    font.weight: checked ? Font.DemiBold : Font.Normal
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    // Made at once, since its parts are named; no user of the control replaces it.
    contentItem: Row { // qmllint disable deferred-property-id
        spacing: 6

        Gui.ColoredImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconSource.toString() !== ""
            width: 18
            height: 18
            sourceSize: Qt.size(18, 18)
            source: root.iconSource
            color: label.color
        }
        Gui.Label {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            // As wide as in bold, so that the tabs stay where they are when another one is chosen.
            width: Math.ceil(boldText.advanceWidth)
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            font: root.font
            color: root.checked ? Gui.Theme.palette.textColor
                                : root.hovered ? Gui.Theme.palette.textColor : Gui.Theme.palette.secondaryTextColor
        }
    }

    TextMetrics {
        id: boldText
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.weight: Font.DemiBold
        text: root.text
    }

    background: Item {
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 2
            radius: 1
            color: Gui.Theme.palette.primaryColor
            visible: root.checked
        }
        Rectangle {
            anchors { fill: parent; margins: 2 }
            radius: 4
            color: "transparent"
            border.color: Gui.Theme.palette.primaryColor
            visible: root.visualFocus
        }
    }
}
