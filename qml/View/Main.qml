import QtQuick
import corvane.base 1.0
import corvane.ardeno 1.0 as Ardeno
import corvane.gui 1.1
import corvane.gui.vitrel 1.0
import corvane.gui.vitrel.singletones 1.0
import corvane.dravelin 1.0 as Dravelin
import corvane.application 1.0 as Application

// The root of the main window.
Dravelin.Main {
    id: view

    viewModel: dataContext

    Ardeno.MainCommon {}
}
