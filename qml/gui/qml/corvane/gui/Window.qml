import QtQuick

// The root item of a plain window.
Rectangle {
    implicitWidth: 320
    implicitHeight: 240
    color: systemPalette.window

    SystemPalette { id: systemPalette }
    FocusKeeper {}
}
