import QtQuick as Quick

// The sizes of texts, in pixels. Headings are measured from `pixelSize`.
Quick.QtObject {
    property int pixelSize: 8
    property int pixelSizeCorrection: 1

    property int h0PixelSize: pixelSize + 20
    property int h1PixelSize: pixelSize + 10
    property int h2PixelSize: pixelSize + 6
    property int h3PixelSize: pixelSize + 4
    property int h4PixelSize: h2PixelSize
    property int h5PixelSize: pixelSize + 2
    // The text of labels and controls.
    property int normalPixelSize: h3PixelSize + pixelSizeCorrection

    property int h0LineHeight: 38
    property int h1LineHeight: 24
    property int h2LineHeight: 20
    property int h3LineHeight: h2LineHeight
    property int h4LineHeight: h2LineHeight
    property int h5LineHeight: 10

    property int fontWeightMedium: Quick.Font.Medium
    property real letterSpacing: sample.font.letterSpacing
    property real textHeight: sample.height

    readonly property Quick.TextMetrics sample: Quick.TextMetrics {
        // The font of Qt.application is not described.
        font: Qt.application.font // qmllint disable type
        text: "W"
    }
}
