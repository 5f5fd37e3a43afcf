import QtQuick
import corvane.gui 1.1 as Gui

// An avatar: a round image, with a disc in its place until it has loaded.
Gui.ColoredImage {
    id: root

    property bool animationEnabled: true
    // Shown instead of an image that cannot be loaded.
    property url errorPlaceholderSource

    radius: width / 2
    fillMode: Image.PreserveAspectCrop

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Gui.Theme.palette.listPressedColor
        opacity: root.status === Image.Ready ? 0 : 1
        visible: opacity > 0

        Behavior on opacity {
            enabled: root.animationEnabled
            NumberAnimation { duration: 200 }
        }

        // An image of its own, so that the binding of `source` survives the error.
        Gui.ColoredImage {
            anchors.fill: parent
            source: root.status === Image.Error ? root.errorPlaceholderSource : ""
            sourceSize: Qt.size(root.width, root.height)
            fillMode: Image.PreserveAspectFit
            radius: root.radius
            color: Gui.Theme.palette.textColor
        }
    }
}
