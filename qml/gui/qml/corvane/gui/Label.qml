import QtQuick
import corvane.gui 1.1 as Gui

Text {
    textFormat: Text.PlainText
    color: Gui.Theme.palette.textColor
    linkColor: Gui.Theme.palette.linkColor
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    verticalAlignment: lineHeight > 1 && wrapMode === Text.NoWrap ? Text.AlignVCenter : Text.AlignTop
}
