pragma Singleton
import QtQuick

// The window's one tooltip, through which the controls show theirs. Each window has an engine of its own, and so a
// WindowTooltip of its own, which the window's Tooltip follows; a window without a Tooltip shows none.
QtObject {
    signal showRequested(string text, Item item, int alignment, int verticalAlignment)
    signal hideRequested()

    function show(text, item, alignment, verticalAlignment) {
        showRequested(text, item, alignment, verticalAlignment)
    }

    function hide() {
        hideRequested()
    }
}
