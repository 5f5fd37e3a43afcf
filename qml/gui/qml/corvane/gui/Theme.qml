pragma Singleton
import QtQml

// What the controls look like. Where the window has a "themeContext", its palette and text metrics are used:
// they must derive from this module's Palette and TextMetrics.
QtObject {
    readonly property bool hasContext: typeof themeContext !== "undefined" && !!themeContext
    property Palette palette: hasContext ? themeContext.palette : defaultPalette
    property TextMetrics textMetrics: hasContext ? themeContext.textMetrics : defaultTextMetrics

    readonly property Palette defaultPalette: Palette {}
    readonly property TextMetrics defaultTextMetrics: TextMetrics {}
}
