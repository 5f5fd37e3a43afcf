pragma Singleton
import QtQml

// What the controls look like. Where the window has a "themeContext", its palette and text metrics are used:
// they must derive from this module's Palette and TextMetrics.
QtObject {
    // The window that loads the view sets its "themeContext" on the engine's root context, which qmllint cannot see.
    readonly property bool hasContext: typeof themeContext !== "undefined" && !!themeContext // qmllint disable unqualified
    property Palette palette: hasContext ? themeContext.palette : defaultPalette // qmllint disable unqualified
    property TextMetrics textMetrics: hasContext ? themeContext.textMetrics : defaultTextMetrics // qmllint disable unqualified

    readonly property Palette defaultPalette: Palette {}
    readonly property TextMetrics defaultTextMetrics: TextMetrics {}
}
