import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// A popup that belongs to its parent item: it closes when that is hidden or scrolled, and asks to be placed again
// whenever that may have moved. A panel that `takesKeyboard` gives it to its first control when it opens, with the
// ring, and back to its `opener` when it closes with the keyboard inside.
T.Popup {
    id: root

    property Flickable flickable
    property bool closeOnScroll: true
    // The room kept to the window's edges.
    property real margin: 0
    property bool takesKeyboard: false
    // What a screen reader names the popup by.
    property string title
    // Where the keyboard goes back to; by default the item that had it when the popup opened.
    property Item opener: null
    readonly property var hostWindow: parent ? parent.Window.window : null

    readonly property var ancestors: {
        const items = []
        for (let item = visible ? parent : null; item; item = item.parent)
            items.push(item)
        return items
    }
    // Changes with everything on which the item's place depends.
    readonly property string placement: {
        const numbers = ancestors.map(item => [item.x, item.y])
        if (visible && flickable)
            numbers.push(flickable.width, flickable.height, flickable.contentWidth, flickable.contentHeight)
        return numbers.join()
    }
    readonly property point scrollPosition: flickable ? Qt.point(flickable.contentX, flickable.contentY) : Qt.point(0, 0)
    readonly property bool itemVisible: !!parent && parent.visible

    signal updatePositionRequested()

    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    margins: margin
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

    onAboutToShow: keyboardReturn.to = opener ?? (hostWindow ? hostWindow.activeFocusItem : null)
    // The first control inside `item` that Tab stops at, in the order of the items; null if there is none.
    function firstStop(item) {
        const children = item ? item.children : []
        for (let index = 0; index < children.length; ++index) {
            const child = children[index]
            if (!child.visible || !child.enabled)
                continue
            if (child.activeFocusOnTab)
                return child
            const inside = firstStop(child)
            if (inside)
                return inside
        }
        return null
    }

    function focusFirstStop() {
        const first = visible ? firstStop(contentItem) : null
        keyboardReturn.waitingForStop = !first
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    onOpened: if (takesKeyboard) focusFirstStop()
    onClosed: {
        keyboardReturn.waitingForStop = false
        const target = keyboardReturn.to
        keyboardReturn.to = null
        if (!takesKeyboard || !hostWindow || !target || !target.visible || !target.enabled)
            return
        // Unless the user has given it to another control meanwhile, as a click outside does.
        const focused = hostWindow.activeFocusItem
        if (!focused || focused === hostWindow.contentItem || Gui.Focus.contains(contentItem, focused))
            target.forceActiveFocus(Qt.TabFocusReason)
    }
    onPlacementChanged: if (visible) updatePositionRequested()
    onScrollPositionChanged: if (closeOnScroll) close()
    onItemVisibleChanged: if (!itemVisible) close()

    QtObject {
        id: keyboardReturn
        property Item to: null
        // Content that fills in once the popup is open, such as a list, gets the keyboard when its first control
        // comes, unless the user has taken it elsewhere meanwhile.
        property bool waitingForStop: false
    }

    Connections {
        target: keyboardReturn.waitingForStop ? root.hostWindow : null
        function onAfterAnimating() {
            const focused = root.hostWindow.activeFocusItem
            if (!focused || Gui.Focus.contains(root.contentItem, focused) || focused === root.contentItem.parent)
                root.focusFirstStop()
            else
                keyboardReturn.waitingForStop = false
        }
    }

    background: Rectangle {
        radius: 6
        color: Gui.Theme.palette.baseColor
        border.color: Gui.Theme.palette.borderColor
    }
}
