pragma Singleton
import QtQuick

// The application-wide message box. The main layout registers its box here; the views ask through `show`.
QtObject {
    // The box is a MessageDialog, which cannot be named here: it names this singleton in turn.
    property Item box: null
    // What Ctrl+Q does while a message is up that names no `quit` of its own: the window's Quit, which a modal box
    // keeps from acting. Set by the window that names Ctrl+Q.
    property var quit: null

    // `message` holds title, text, buttons ([{ text, role, action, keepOpen, default }]), icon, closable, priority,
    // quit.
    function show(message) {
        if (box)
            box.showMessage(message) // qmllint disable type
    }

    function close() {
        if (box)
            box.closeDialog() // qmllint disable type
    }

    readonly property bool opened: !!box && box.opened // qmllint disable type
}
