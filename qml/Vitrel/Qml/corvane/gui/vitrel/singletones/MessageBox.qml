pragma Singleton
import QtQuick

// The application-wide message box. The main layout registers its box here; the views ask through `show`.
QtObject {
    // The box is a MessageDialog, which cannot be named here: it names this singleton in turn.
    property Item box: null

    // `message` holds title, text, buttons ([{ text, role, action, keepOpen, default }]), icon, closable, priority.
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
