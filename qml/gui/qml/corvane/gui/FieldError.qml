import QtQuick
import corvane.gui 1.1 as Gui

// The words under a field, or a group of choices, that say what is wrong with what was typed or chosen. Assistive
// technology is told them as an alert once they are shown; a text field makes them its description as well, through
// its `errorText`.
Gui.Label {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: Gui.Theme.palette.errorColor
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
    Accessible.role: Accessible.AlertMessage
}
