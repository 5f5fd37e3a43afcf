import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel

// The theme of a program drawn with these controls: Vitrel's palette and text metrics.
Gui.ProgramTheme {
    palette: Vitrel.Palette {}
    textMetrics: Vitrel.TextMetrics {}
}
