import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// What an empty, a loading or a failed list shows in its place: a picture or a spinner, a title and a line.
Column {
    id: root

    property url imageSource
    property string title
    property string text
    property bool busy: false
    property bool error: false
    property int imageSize: 120

    spacing: Style.spacing
    width: Math.min(parent ? parent.width - 2 * Style.margin : 420, 420)
    // Its title and line are read as they are, each once.

    Gui.BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.busy
        width: 32
        height: 32
        sourceSize: Qt.size(32, 32)
        color: Gui.Theme.palette.primaryColor
    }
    Gui.ColoredImage {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !root.busy && root.imageSource.toString() !== ""
        width: root.imageSize
        height: root.imageSize
        sourceSize: Qt.size(root.imageSize, root.imageSize)
        fillMode: Image.PreserveAspectFit
        source: root.imageSource
        color: root.error ? Gui.Theme.palette.errorColor : "transparent"
    }
    Gui.Label {
        width: parent.width
        visible: text !== ""
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 2
        font.weight: Font.DemiBold
    }
    Gui.Label {
        width: parent.width
        visible: text !== ""
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: root.error ? Gui.Theme.palette.errorColor : Gui.Theme.palette.secondaryTextColor
    }
}
