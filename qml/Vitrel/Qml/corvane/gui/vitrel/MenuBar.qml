import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// The menu bar inside the window: this desktop may have no global one. A title names its access key with "&", as
// in "&File": Alt and the letter open its menu, and the letter is underlined while Alt is held. F10 opens the first
// menu; Left and Right then go from menu to menu, and Escape gives the keyboard back. A menu that the keyboard opens
// has its first entry current.
T.MenuBar {
    id: root

    // Whether the keyboard opened the menus of this round, by an access key or F10, rather than a click on a title:
    // each then opens at its first entry, ready for Return, as Left and Right go on from menu to menu.
    property bool openedByKeyboard: false

    // Opens the menu of the title at `index` as a click on it does, ready for the arrow keys.
    function openMenu(index) {
        const title = itemAt(index)
        // itemAt gives the title as an Item.
        if (title && title.enabled && title.menu && !title.menu.visible) // qmllint disable type
            title.triggered()
    }

    // Opens the menu whose title has `key` as its access key, as Alt and that letter do; false where none has it.
    function openByAccessKey(key) {
        for (let index = 0; index < count; ++index) {
            const title = itemAt(index)
            // itemAt gives the title as an Item.
            if (title && Gui.Mnemonics.accessKey(title.text) === key) { // qmllint disable type
                openMenu(index)
                return true
            }
        }
        return false
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: 30
    leftPadding: 6

    delegate: T.MenuBarItem {
        id: item

        // The bar keeps its item highlighted after Escape has closed the menu, so only an open menu or the
        // pointer lights it.
        readonly property bool lit: item.hovered || (!!item.menu && item.menu.visible)

        // Whole pixels: the software renderer leaves a dark seam beside a lit title that ends inside one.
        implicitWidth: Math.ceil(label.implicitWidth) + 20
        implicitHeight: 30
        hoverEnabled: true
        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
        // A click presses the title before it triggers it; an access key, and F10, trigger it alone. Handled before
        // the bar opens the menu.
        property bool pressedByPointer: false
        onPressed: pressedByPointer = true
        onReleased: Qt.callLater(() => { item.pressedByPointer = false })
        onCanceled: pressedByPointer = false
        onTriggered: item.menuBar.openedByKeyboard = !item.pressedByPointer
        // An entry of the bar, which Qt Quick would call a menu bar itself.
        readonly property int accessibleRole: Accessible.MenuItem
        Accessible.name: Gui.Mnemonics.plainText(text)

        // Made at once, since its parts are named; no user of the control replaces it.
        contentItem: Gui.Label { // qmllint disable deferred-property-id
            id: label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Gui.Mnemonics.shown ? Text.StyledText : Text.PlainText
            text: Gui.Mnemonics.shown ? Gui.Mnemonics.underlinedText(item.text) : Gui.Mnemonics.plainText(item.text)
            font: item.font
            // Lit, the title keeps the text colour, which is read on the lit ground; the accent is not, on every
            // ground.
            color: Gui.Theme.palette.textColor
        }
        background: Rectangle {
            color: item.lit ? Gui.Theme.palette.listHoveredColor : "transparent"
        }
    }

    // A list, not a row: a menu inserted later must stand at its index.
    contentItem: ListView {
        implicitWidth: contentWidth
        orientation: ListView.Horizontal
        spacing: root.spacing
        interactive: false
        model: root.contentModel
        currentIndex: root.currentIndex
    }

    background: Rectangle {
        implicitHeight: 30
        color: Gui.Theme.palette.baseColor

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Gui.Theme.palette.borderColor
        }
    }
}
