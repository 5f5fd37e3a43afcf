import QtQuick
import corvane.gui 1.0
import corvane.notification 1.0

// A picture of a notification with its caption. A click triggers its action.
Column {
    id: root

    required property thumbnail thumbnail
    required property size pictureSize

    width: pictureSize.width
    spacing: 4

    // Reads a file on the work that the end of the program may give up, which a plain Image does not.
    ColoredImage {
        width: root.pictureSize.width
        height: root.pictureSize.height
        sourceSize: root.pictureSize
        source: root.thumbnail.image
        fillMode: Image.PreserveAspectCrop
        asynchronous: true

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.thumbnail.action?.trigger()
        }
    }

    Text {
        width: parent.width
        visible: text !== ""
        text: root.thumbnail.description
        textFormat: Text.PlainText
        color: Theme.palette.secondaryTextColor
        font.pixelSize: 12
        elide: Text.ElideRight
    }
}
