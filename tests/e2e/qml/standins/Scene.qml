import QtQml
import corvane.gui 1.1 as Gui
// The stand-in of the main view model and the stage that fills it, as each of the views' tests makes them, and
// the theme of the windows, which a test reads and changes.
QtObject {
    id: scene

    readonly property Main viewModel: Main {}
    readonly property Stage stage: Stage { viewModel: scene.viewModel }
    readonly property QtObject theme: Gui.Theme
}
