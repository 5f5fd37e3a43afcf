import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// The settings dialog: a tab with a title and an icon for each page, and the page below. Escape closes it.
FocusScope {
    id: root

    // Each is { title, icon, component, name }.
    property var pages: []
    property alias currentIndex: tabs.currentIndex
    readonly property Item currentPage: pageLoader.item as Item

    // Less where the window is lower: the page scrolls.
    readonly property int maxHeight: 560
    // What the dialog that shows the settings is named by.
    readonly property string title: heading.text

    signal closeRequested(int reason)

    width: 720
    height: maxHeight
    focus: true
    Keys.onEscapePressed: closeRequested(2)

    Shortcut { sequence: "Ctrl+Tab"; onActivated: tabs.currentIndex = (tabs.currentIndex + 1) % tabs.count }
    Shortcut { sequence: "Ctrl+Shift+Tab"; onActivated: tabs.currentIndex = (tabs.currentIndex + tabs.count - 1) % tabs.count }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
    }

    Gui.Label {
        id: heading
        anchors { left: parent.left; top: parent.top; margins: Style.margin }
        text: qsTr("Preferences")
        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 4
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Vitrel.TabBar {
        id: tabs
        objectName: "settingsTabs"
        Accessible.name: qsTr("Sections")
        anchors { left: parent.left; right: parent.right; top: heading.bottom; leftMargin: Style.margin; rightMargin: Style.margin; topMargin: Style.spacingLarge }

        Repeater {
            model: root.pages

            Vitrel.TabButton {
                required property var modelData
                objectName: "settingsTab" + modelData.name
                // The pages' first fields take the focus; Ctrl+Tab moves between the pages.
                focusPolicy: Qt.NoFocus
                text: modelData.title
                iconSource: modelData.icon
            }
        }
    }

    Flickable {
        id: flickable
        objectName: "settingsPages"

        // Room inside the clip around the page, for the ring of a control at its edge.
        readonly property int ringRoom: 4
        // Beside the page, for the scroll bar.
        readonly property int barRoom: 20

        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; margins: Style.margin - ringRoom }
        leftMargin: ringRoom
        topMargin: ringRoom
        bottomMargin: ringRoom
        contentHeight: pageLoader.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // Not a Loader, which refuses a component bound to the file that declares it.
        Gui.BoundLoader {
            id: pageLoader
            width: flickable.width - flickable.barRoom - 2 * flickable.ringRoom
            givesWidth: true
            focus: true
            sourceComponent: root.pages[tabs.currentIndex] ? root.pages[tabs.currentIndex].component : null
            // A page opens with the keyboard on its first control, ring and all, as Tab would bring it there: at
            // once, for the keys typed right after the click or the Ctrl+Tab that opened it, and again once the
            // dialog that has just opened with it is in its window.
            onLoaded: {
                focusFirstControl(false)
                Qt.callLater(focusFirstControl, true)
            }

            // Later, `keepTyped`: a key typed meanwhile that moved the keyboard on, to another control of the page or
            // to Close, keeps what it did.
            function focusFirstControl(keepTyped) {
                const page = item
                if (!page)
                    return // Another page took its place meanwhile.
                const first = Gui.Focus.endOfChain(page, true)
                const focused = root.Window.activeFocusItem
                const holder = focused === root || focused === pageLoader || focused === page
                if (keepTyped && !!focused && focused !== first && !holder && Gui.Focus.contains(root, focused))
                    return
                // A control that the page gave the keyboard already only needs the reason that shows its ring.
                if (first && first.activeFocus && first.focusReason !== undefined)
                    first.focusReason = Qt.TabFocusReason
                else if (first)
                    first.forceActiveFocus(Qt.TabFocusReason)
                // The page opens at its top, with the label above its first control: the control took the keyboard,
                // and was scrolled to, before the dialog had its height.
                flickable.contentY = -flickable.topMargin
                flickable.reveal(first)
            }
        }

        Gui.ScrollBar { anchors { right: parent.right; rightMargin: flickable.ringRoom } flickable: flickable }

        // The control with the keyboard is scrolled wholly into view, with its ring.
        function reveal(control) {
            if (!control || !Gui.Focus.contains(pageLoader, control))
                return
            const top = control.mapToItem(pageLoader, 0, 0).y - ringRoom
            const bottom = top + control.height + 2 * ringRoom
            const first = -topMargin
            if (top < contentY)
                contentY = Math.max(first, top)
            else if (bottom > contentY + height)
                contentY = Math.min(bottom - height, Math.max(first, contentHeight + bottomMargin - height))
        }

        Connections {
            target: root.Window.window
            function onActiveFocusItemChanged() { flickable.reveal(root.Window.activeFocusItem) }
        }
    }

    // Last in the order of Tab, after the page.
    Gui.IconButton {
        objectName: "settingsClose"
        anchors { right: parent.right; top: parent.top; margins: Style.margin - 4 }
        padding: 4
        source: "qrc:/image/close.svg"
        tooltipText: qsTr("Close")
        onClicked: root.closeRequested(1)
    }
}
