pragma Singleton
import QtQml
import corvane.gui 1.1 as Gui

// What the controls look like: the palette and text metrics of the theme that the program chose (ThemeFile), else
// the controls' own.
QtObject {
    id: root

    // Each window's engine has a Theme of its own, and so an object of the chosen file of its own.
    readonly property ProgramTheme chosen: Gui.ThemeFile.make(root) as ProgramTheme
    property Palette palette: chosen ? chosen.palette : defaultPalette
    property TextMetrics textMetrics: chosen ? chosen.textMetrics : defaultTextMetrics

    readonly property Palette defaultPalette: Palette {}
    readonly property TextMetrics defaultTextMetrics: TextMetrics {}
}
