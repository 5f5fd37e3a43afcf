import QtQml

// The root of the file that a program chooses as its theme (ThemeFile): the palette and text metrics of every
// control, each derived from this module's.
QtObject {
    property Palette palette: Palette {}
    property TextMetrics textMetrics: TextMetrics {}
}
