import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui

Text {
    textFormat: Text.PlainText
    color: Gui.Theme.palette.textWhen(enabled, Gui.Theme.palette.textColor)
    linkColor: Gui.Theme.palette.linkColor
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    verticalAlignment: lineHeight > 1 && wrapMode === Text.NoWrap ? Text.AlignVCenter : Text.AlignTop
    // Read out by its words alone, whatever markup it is drawn from.
    Accessible.role: Accessible.StaticText
    Accessible.name: textFormat === Text.PlainText ? text : Base.String.plainText(text)
    Accessible.ignored: text === ""
}
