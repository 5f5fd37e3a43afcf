import QtQuick
import corvane.ardeno 1.0 as Ardeno
import corvane.dravelin 1.0 as Dravelin

// The root of the main window.
Dravelin.Main {
    id: view

    // The window sets it on the engine's root context, which qmllint cannot see; it turns null before the view model
    // goes.
    viewModel: dataContext // qmllint disable unqualified

    Ardeno.MainCommon {}
}
