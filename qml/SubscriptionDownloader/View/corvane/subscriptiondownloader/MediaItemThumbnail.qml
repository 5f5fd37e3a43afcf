import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A cover, cropped to fill its box, fading in once loaded; a grey box with a picture until then.
Rectangle {
    id: root

    property string source
    property url placeholderSource: "qrc:/image/video.svg"
    readonly property bool loaded: image.status === Image.Ready

    radius: Style.radius
    // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
    color: Gui.Theme.palette.cardColor // qmllint disable type
    clip: true

    Gui.ColoredImage {
        anchors.centerIn: parent
        visible: !root.loaded
        width: 32
        height: 32
        sourceSize: Qt.size(32, 32)
        source: root.placeholderSource
        color: Gui.Theme.palette.alternateTextColor
    }

    // Reads the file on the work that the end of the program may give up, which a plain Image does not.
    Gui.ColoredImage {
        id: image
        anchors.fill: parent
        source: root.source
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectCrop
        // A cover is read at the size it is shown, not at the size of the picture.
        sourceSize: Qt.size(root.width * Screen.devicePixelRatio, root.height * Screen.devicePixelRatio)
        opacity: root.loaded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
