pragma Singleton
import QtQuick

// Where the keyboard may go: whether an item can be seen whole, and Tab kept inside a dialog.
QtObject {
    // Whether `item` lies wholly inside its window and inside every ancestor that clips, such as a list that has
    // scrolled it away.
    function isShownWhole(item) {
        if (!item || !item.visible || !item.Window.window)
            return false
        for (let ancestor = item.parent; ancestor; ancestor = ancestor.parent) {
            if (!ancestor.clip && ancestor.parent)
                continue
            const rect = item.mapToItem(ancestor, 0, 0, item.width, item.height)
            if (rect.x < -0.5 || rect.y < -0.5 || rect.x + rect.width > ancestor.width + 0.5
                    || rect.y + rect.height > ancestor.height + 0.5)
                return false
        }
        return true
    }

    // The longest walk along the window's chain of Tab stops; it comes round in far fewer.
    readonly property int chainLimit: 10000

    function contains(scope, item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === scope)
                return true
        }
        return false
    }

    // Moves the keyboard to the next (or previous) stop of Tab inside `scope`, coming round at its ends instead of
    // leaving it for the window behind. Returns whether a stop was found.
    function moveWithin(scope, forward) {
        const start = scope.Window.activeFocusItem
        if (!start)
            return false
        // The chain runs through the whole window; it comes back to `start` at the latest.
        let next = start.nextItemInFocusChain(forward)
        for (let step = 0; next && next !== start && !contains(scope, next) && step < chainLimit; ++step)
            next = next.nextItemInFocusChain(forward)
        if (!next || !contains(scope, next))
            return false
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    // The first (or, not `first`, the last) stop of Tab inside `scope`, itself included, or null.
    function endOfChain(scope, first) {
        if (!scope)
            return null
        const isStop = item => item.activeFocusOnTab && item.enabled && item.visible
        let stop = isStop(scope) ? scope : scope.nextItemInFocusChain(true)
        if (!stop || !contains(scope, stop))
            return null
        if (first)
            return stop
        for (let next = stop.nextItemInFocusChain(true), step = 0; next && contains(scope, next) && next !== stop
             && step < chainLimit; next = next.nextItemInFocusChain(true), ++step)
            stop = next
        return stop
    }
}
