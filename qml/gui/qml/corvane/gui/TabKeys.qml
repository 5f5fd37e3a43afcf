import QtQuick

// Takes Tab and Shift+Tab, while enabled, before the item with the keyboard moves it on by itself, so that a view
// can choose the next stop: the window's own order knows nothing of dialogs or of the order of a list on screen.
Item {
    id: root

    signal tabbed(bool forward)

    Shortcut {
        sequences: ["Tab"]
        enabled: root.enabled
        onActivated: root.tabbed(true)
    }
    Shortcut {
        // Shift+Tab comes as Backtab, with or without Shift, depending on the keyboard's driver. A key from the
        // keyboard matches more than one of these, which makes the shortcut ambiguous with itself alone.
        sequences: ["Backtab", "Shift+Backtab", "Shift+Tab"]
        enabled: root.enabled
        onActivated: root.tabbed(false)
        onActivatedAmbiguously: root.tabbed(false)
    }
}
