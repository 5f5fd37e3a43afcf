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

    // Items that stand in front of every dialog of the window, such as its notices: Tab inside a dialog comes round
    // through those that show as well, so that the keyboard reaches all that the user sees in front of it.
    property var inFront: []
    // The item that had the keyboard when Tab took it from a dialog to something in front, and that takes it back
    // when that goes.
    property Item frontEnteredFrom: null

    function isInFront(item) {
        return !!item && inFront.some(front => front.visible && contains(front, item))
    }

    // Whether Tab, with the keyboard on `item`, belongs to the dialog `scope`: the keyboard is inside it, or in front
    // of it, having come from it.
    function tabsWithin(scope, item) {
        return !!item && (contains(scope, item) || (isInFront(item) && contains(scope, frontEnteredFrom)))
    }

    function contains(scope, item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === scope)
                return true
        }
        return false
    }

    // Moves the keyboard to the next (or previous) stop of Tab inside `scope` or in front of it, coming round at its
    // ends instead of leaving it for the window behind. Returns whether a stop was found.
    function moveWithin(scope, forward) {
        const start = scope.Window.activeFocusItem
        if (!start)
            return false
        const areas = [scope].concat(inFront.filter(front => front.visible))
        const stops = areas.reduce((all, area) => all.concat(roundIn(area)), [])
        if (stops.length === 0)
            return false
        const at = stops.indexOf(start)
        const next = at < 0 ? stops[forward ? 0 : stops.length - 1]
                            : stops[(at + (forward ? 1 : stops.length - 1)) % stops.length]
        if (isInFront(next) && contains(scope, start))
            frontEnteredFrom = start
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    // The next (or previous) stop of Tab inside `scope` after `item`, which comes round inside it; null if none.
    function nextWithin(scope, item, forward) {
        // The chain runs through the whole window; it comes back to `item` at the latest.
        let next = item.nextItemInFocusChain(forward)
        for (let step = 0; next && next !== item && !contains(scope, next) && step < chainLimit; ++step)
            next = next.nextItemInFocusChain(forward)
        return next && contains(scope, next) ? next : null
    }

    // The stops of Tab inside `area`, once round in the order of the window's chain, from its first.
    function roundIn(area) {
        const first = endOfChain(area, true)
        const stops = []
        for (let stop = first; stop && !stops.includes(stop) && stops.length < chainLimit;
             stop = nextWithin(area, stop, true))
            stops.push(stop)
        return stops
    }

    // The first (or, not `first`, the last) stop of Tab inside `scope`, itself included, or null.
    function endOfChain(scope, first) {
        if (!scope)
            return null
        const isStop = item => item.activeFocusOnTab && item.enabled && item.visible
        let stop = isStop(scope) ? scope : scope.nextItemInFocusChain(true)
        // Inside a popup with no stop, the chain comes back to where it began.
        if (!stop || !contains(scope, stop) || !isStop(stop))
            return null
        if (first)
            return stop
        for (let next = stop.nextItemInFocusChain(true), step = 0; next && contains(scope, next) && next !== stop
             && step < chainLimit; next = next.nextItemInFocusChain(true), ++step)
            stop = next
        return stop
    }
}
