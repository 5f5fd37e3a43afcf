import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A drop-down or context menu. Its entries are Actions, MenuSeparators and Menus.
T.Menu {
    id: root

    // As wide as its widest entry, so that no entry is cut short.
    readonly property real widestEntryWidth: {
        let widest = 0
        for (let index = 0; index < count; ++index) {
            const entry = itemAt(index)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            widestEntryWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 4
    margins: 4
    overlap: 2
    z: Style.menuLayer
    // The keyboard moves through the entries at once.
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside

    delegate: MenuItem {}

    // A menu of the bar that the keyboard opens has its first entry current. One that opens with no entry
    // highlighted, as at a click on its title, is itself where the reader is.
    onOpened: {
        if (currentIndex >= 0)
            return
        if (!openedByKeyboard() || !highlightEnd(true))
            Gui.CurrentEntry.tell(contentItem.parent)
    }

    // Whether this is a menu of the bar that the keyboard has opened.
    function openedByKeyboard() {
        const title = parent
        // The title is the menu bar's item for this menu, held as an Item; its bar is this program's own.
        return !!title && title.menu === root && !!title.menuBar && !!title.menuBar.openedByKeyboard // qmllint disable type
    }

    // A menu bar that sees its menu close while the pointer rests on the menu's title stays active: the next
    // title the pointer touches would open its menu, and a click on it close that at once. With the title
    // disabled for the moment of closing, the bar lets go.
    function dismissByKeyboard() {
        const title = parent
        // The title is the menu bar's item for this menu, held as an Item.
        if (title && title.enabled !== undefined && title.menu === root) { // qmllint disable type
            title.enabled = false
            close()
            title.enabled = true
        } else {
            close()
        }
    }

    // Opens the menu of the bar that has `key` as its access key, in place of this one; false for a menu of no bar.
    function openByAccessKey(key) {
        const title = parent
        // The title is the menu bar's item for this menu, held as an Item; its bar is this program's own.
        return !!title && title.menu === root && !!title.menuBar && !!title.menuBar.openByAccessKey // qmllint disable type
                && title.menuBar.openByAccessKey(key) // qmllint disable type
    }

    // The first entry that can be chosen, from the top or from the bottom; -1 where none can.
    function endIndex(fromTop) {
        for (let step = 0; step < count; ++step) {
            const index = fromTop ? step : count - 1 - step
            const entry = itemAt(index)
            if (entry && entry.visible && entry.enabled && "highlighted" in entry)
                return index
        }
        return -1
    }

    // Highlights the first entry that can be chosen, from the top or from the bottom.
    function highlightEnd(fromTop) {
        const index = endIndex(fromTop)
        if (index >= 0)
            currentIndex = index
        return index >= 0
    }

    function highlightLast() {
        return highlightEnd(false)
    }

    // The tooltip of the button that opened the menu would stand over its first entries.
    onAboutToShow: Gui.WindowTooltip.hide()

    contentItem: ListView {
        implicitHeight: contentHeight
        model: root.contentModel
        interactive: Window.window ? contentHeight + root.topPadding + root.bottomPadding > Window.window.height : false
        clip: true
        // The menu moves through its entries itself; this version's menu does nothing with Up while no entry is
        // highlighted, where users expect the last one, and stops at either end, where they expect to go round.
        keyNavigationEnabled: false
        focus: true
        currentIndex: root.currentIndex
        Keys.onUpPressed: event => {
            event.accepted = (root.currentIndex < 0 || root.currentIndex === root.endIndex(true)) && root.highlightLast()
        }
        Keys.onDownPressed: event => {
            event.accepted = root.currentIndex >= 0 && root.currentIndex === root.endIndex(false) && root.highlightEnd(true)
        }
        Keys.onEscapePressed: root.dismissByKeyboard()
        // This version's menu closes at Alt, so that the bar's shortcuts, which an open menu holds off, get the
        // letter that follows. But while a screen reader listens, the accessibility bridge hands plain keys on only
        // once the reader has seen them, and lets a chord's shortcut through at once: the Alt of Alt+V can come after
        // V has opened this menu, and closed it again. The menu keeps Alt, and gives Alt and a letter to the bar.
        // Home and End go to the ends, whether an entry is current or not.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home || event.key === Qt.Key_End)
                event.accepted = root.highlightEnd(event.key === Qt.Key_Home)
            else if (event.key === Qt.Key_Alt)
                event.accepted = true
            else if (event.modifiers & Qt.AltModifier)
                event.accepted = root.openByAccessKey(event.key)
        }
    }

    background: Rectangle {
        implicitWidth: 220
        radius: Style.radius
        color: Gui.Theme.palette.baseColor
        border.color: Gui.Theme.palette.borderColor
    }
}
