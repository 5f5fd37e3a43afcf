pragma Singleton
import QtQuick

// The application-wide message box. The main layout registers its box here; the views ask through `show`.
QtObject {
    property Item box: null

    // `message` holds title, text, buttons ([{ text, role, action, keepOpen, default }]), icon, closable, priority.
    function show(message) {
        if (box)
            box.showMessage(message)
    }

    function close() {
        if (box)
            box.closeDialog()
    }

    readonly property bool opened: !!box && box.opened
}
