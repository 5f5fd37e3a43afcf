import QtQuick
import corvane.ardeno 1.0 as Ardeno
import corvane.dravelin 1.0 as Dravelin

// The root of the main window.
Dravelin.Main {
    id: view

    Ardeno.MainCommon {}
}
