import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel

// The "themeContext" of every window. The controls of "corvane.gui" read its palette and text metrics.
QtObject {
    property Vitrel.Palette palette: Vitrel.Palette {}
    property Vitrel.TextMetrics textMetrics: Vitrel.TextMetrics {}
}
