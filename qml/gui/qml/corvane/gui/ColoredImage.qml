import QtQuick
import corvane.gui 1.1 as Gui

// An Image that takes `color`, unless that is transparent. See PaintedImage.h.
Gui.PaintedImage {
    property bool imageSmooth: true
    property bool mipmap: false

    smooth: imageSmooth || mipmap
}
