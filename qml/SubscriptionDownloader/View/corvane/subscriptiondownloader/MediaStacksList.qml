import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.subscriptiondownloader 1.0

// The list of stacks under tabs by kind, with the fixed stacks above it and a placeholder when a tab is empty.
// Stacks can be dragged to another place while `reorderEnabled`.
FocusScope {
    id: root

    property var viewModel: null
    property var filter: viewModel ? viewModel.listFilter : null
    // Each is { title, mode }. What a mode shows is the application's: it tells the tab of the mode shown by
    // `currentMode`, and hears of the tab chosen by `modeChosen`.
    property var tabs: []
    property int currentMode: 0
    property Component stackDelegate: null
    // Shown above the stacks, such as the single videos.
    property Component fixedStacks: null
    property string emptyText
    property url emptyImage
    property bool reorderEnabled: !!filter && filter.sortMode === StackSortMode.UserDefined
    property bool scrollingEnabled: true
    readonly property alias listView: list

    signal modeChosen(int mode)

    function positionAt(index) {
        if (index >= 0 && index < list.count) {
            list.positionViewAtIndex(index, ListView.Beginning)
            list.currentIndex = index
        }
    }

    // The stack, or the fixed stacks above them, that holds `item`, or null.
    function entryOf(item) {
        for (let entry = item; entry; entry = entry.parent) {
            if (entry.parent === list.contentItem)
                return entry
        }
        return null
    }

    // Whatever gets the keyboard inside the list is scrolled into view whole, so that its ring can be seen.
    function revealFocus() {
        const focused = root.Window.activeFocusItem
        const entry = focused ? entryOf(focused) : null
        if (!entry || Gui.Focus.isShownWhole(entry))
            return
        if (entry === list.headerItem) {
            list.positionViewAtBeginning()
            return
        }
        const index = list.indexAt(entry.x + entry.width / 2, entry.y + entry.height / 2)
        if (index >= 0)
            list.positionViewAtIndex(index, ListView.Contain)
    }

    // A stack that goes while it has the keyboard hands it to the stack that takes its place, or else to the one
    // before, instead of leaving it with nobody.
    function handOnKeyboard(removedIndex) {
        const index = Math.min(removedIndex, list.count - 1)
        if (index < 0)
            return
        list.positionViewAtIndex(index, ListView.Contain)
        const stop = Gui.Focus.endOfChain(entryAt(index), true)
        if (stop)
            stop.forceActiveFocus(Qt.TabFocusReason)
    }

    // Tab goes through the stacks in their order on screen. The window's own order is that of the list's children,
    // the order of their making, which a stack moved by pinning or sorting, or made while scrolling back up, breaks.
    function entryAt(index) {
        return index < 0 ? list.headerItem : list.itemAtIndex(index)
    }

    function indexOfEntry(entry) {
        return entry === list.headerItem ? -1 : list.indexAt(entry.x + entry.width / 2, entry.y + entry.height / 2)
    }

    // The first (or, not `forward`, the last) stop of the entries from `index` on in that direction, the fixed
    // stacks being -1, scrolled into view; null past the last entry.
    function stopFrom(index, forward) {
        for (; index >= -1 && index < list.count; index += forward ? 1 : -1) {
            if (index >= 0)
                list.positionViewAtIndex(index, ListView.Contain)
            const stop = Gui.Focus.endOfChain(entryAt(index), forward)
            if (stop)
                return stop
        }
        return null
    }

    function tab(forward) {
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason
        const focused = root.Window.activeFocusItem
        const entry = entryOf(focused)
        let next = focused.nextItemInFocusChain(forward)
        if (entry && Gui.Focus.contains(entry, next))
            return next.forceActiveFocus(reason)
        // Into the list from beside it, at its first stop forward and at the last stack's last stop back; from an
        // entry, on to the next entry that has a stop.
        const enters = !entry && next && Gui.Focus.contains(list.contentItem, next)
        if (entry || enters) {
            const from = entry ? indexOfEntry(entry) + (forward ? 1 : -1) : (forward ? -1 : list.count - 1)
            const stop = stopFrom(from, forward)
            if (stop)
                return stop.forceActiveFocus(reason)
        }
        // Past the first or the last stack: on to what comes before or after the list.
        for (let step = 0; next && Gui.Focus.contains(list.contentItem, next) && step < Gui.Focus.chainLimit; ++step)
            next = next.nextItemInFocusChain(forward)
        if (next)
            next.forceActiveFocus(reason)
    }

    // Whether the keyboard is in the list, or on a stop from which Tab or Shift+Tab goes into it.
    function keyboardAtList(focused) {
        if (!focused)
            return false
        if (entryOf(focused))
            return true
        const inList = item => !!item && Gui.Focus.contains(list.contentItem, item)
        return inList(focused.nextItemInFocusChain(true)) || inList(focused.nextItemInFocusChain(false))
    }

    property bool takesTab: false

    Gui.TabKeys {
        enabled: root.takesTab
        onTabbed: forward => root.tab(forward)
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.takesTab = root.keyboardAtList(root.Window.activeFocusItem)
            root.revealFocus()
        }
    }

    Vitrel.TabBar {
        id: tabBar
        objectName: "stackTabs"
        Accessible.name: qsTr("Subscriptions")
        anchors { left: parent.left; top: parent.top; leftMargin: Style.margin }
        currentIndex: Math.max(0, root.tabs.findIndex(tab => tab.mode === root.currentMode))
        onCurrentIndexChanged: if (root.tabs[currentIndex]) root.modeChosen(root.tabs[currentIndex].mode)

        Repeater {
            model: root.tabs

            Vitrel.TabButton {
                required property var modelData
                objectName: "stackTab" + modelData.name
                text: modelData.title
            }
        }
    }

    ListView {
        id: list
        objectName: "stackList"

        // Until the first screen of stacks has been drawn, only the stacks on it are made; those below it, which
        // scrolling meets first, follow in the frames after it. How far ahead they are made is Qt's own default.
        readonly property int scrollAhead: 320
        property bool firstScreenDrawn: false
        cacheBuffer: firstScreenDrawn ? scrollAhead : 0

        Connections {
            target: list.firstScreenDrawn || list.count === 0 ? null : list.Window.window
            function onFrameSwapped() { list.firstScreenDrawn = true }
        }
        anchors { left: parent.left; right: parent.right; top: tabBar.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
        leftMargin: Style.margin
        rightMargin: Style.margin
        bottomMargin: Style.margin
        spacing: Style.spacingLarge
        clip: true
        focus: true
        interactive: root.scrollingEnabled
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: root.filter
        delegate: root.stackDelegate
        // A stack that scrolls out of view shows the next one that scrolls in, instead of a new stack being made for
        // it: a drag of the scroll bar meets a screen of other stacks at every move. The stack lets go of what it
        // showed when it is put aside (ListView.onPooled).
        reuseItems: true

        // A list makes no header of a component that is bound to its file, so this one reaches the file's ids.
        header: Item {
            width: list.width - list.leftMargin - list.rightMargin // qmllint disable unqualified
            height: fixed.height + Style.spacingLarge

            // Not a Loader, which refuses a component bound to the file that declares it. The file's ids, as above.
            Gui.BoundLoader {
                id: fixed
                width: parent.width
                givesWidth: true
                sourceComponent: root.fixedStacks // qmllint disable unqualified
            }
        }

        moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }

        Gui.ScrollBar { anchors.right: parent.right; anchors.rightMargin: 4; flickable: list }
    }

    Vitrel.ContentPlaceholder {
        objectName: "stackListPlaceholder"
        anchors { centerIn: list; verticalCenterOffset: 80 }
        visible: !!root.filter && root.filter.count === 0 && root.currentMode !== 0
        imageSource: root.emptyImage
        imageSize: 96
        text: root.emptyText
    }
}
