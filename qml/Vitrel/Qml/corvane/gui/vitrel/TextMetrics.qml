import QtQuick
import corvane.gui 1.1 as Gui

Gui.TextMetrics {
    pixelSize: 9

    readonly property int smallPixelSize: normalPixelSize - 2
    readonly property int titlePixelSize: normalPixelSize + 2
}
