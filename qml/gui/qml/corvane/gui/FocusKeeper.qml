import QtQuick
import corvane.gui 1.1 as Gui

// Keeps the keyboard of its window on a control that is there. When the control that has it is hidden or disabled,
// or is given it while hidden (as a closing popup gives it back to the control that opened it), the keyboard moves
// on to the next stop of Tab, so that no key presses a control that is not shown.
Item {
    id: root

    // Followed by hand rather than bound: a window whose content takes the keyboard on while it is being given
    // it, as a web view does, changes the item again inside the change, which a binding reports as a loop.
    property Item focused: null
    // The last stop of Tab that had the keyboard while it could take it.
    property Item lastControl: null

    function moveOn(control) {
        const next = control.nextItemInFocusChain(true)
        if (next && next !== control && next.visible && next.enabled)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    function usable(control) {
        return control.activeFocusOnTab && control.visible && control.enabled
    }

    // Whether the control itself has been hidden or disabled. A control whose page fades in, or whose popup closes,
    // goes with its parent, and the page or the popup decides where the keyboard goes.
    function goneByItself(control) {
        return !usable(control) && !!control.parent && control.parent.visible && control.parent.enabled
    }

    function rehome() {
        const control = root.focused
        if (control && control.activeFocusOnTab) {
            if (goneByItself(control))
                moveOn(control)
        } else if (control && root.lastControl && goneByItself(root.lastControl)
                   && Gui.Focus.contains(control, root.lastControl)) {
            // Qt takes the keyboard from a control that is disabled and leaves it with the scope around it.
            moveOn(root.lastControl)
        }
    }

    // Later, once the change is complete: a popup that closes gives the keyboard back after it hides its content.
    readonly property bool focusedUsable: !!focused && focused.visible && focused.enabled
    onFocusedChanged: {
        if (focused && usable(focused))
            lastControl = focused
        Qt.callLater(root.rehome)
    }
    onFocusedUsableChanged: Qt.callLater(root.rehome)

    Component.onCompleted: focused = Window.activeFocusItem
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.focused = root.Window.activeFocusItem }
    }
}
