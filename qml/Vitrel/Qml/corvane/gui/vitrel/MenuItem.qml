import QtQuick
import QtQuick.Templates as T
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// One entry of a Menu: a check mark for checkable entries, the text, the shortcut, and an arrow for a submenu.
T.MenuItem {
    id: root

    // Set where the shortcut is not the action's own.
    property string shortcutText: {
        // A standard key is a number, which has no text to show.
        const shortcut = action ? action.shortcut : undefined
        return typeof shortcut === "string" ? shortcut : ""
    }

    implicitWidth: Math.max(200, leftPadding + label.implicitWidth + shortcutLabel.implicitWidth + rightPadding + 24)
    implicitHeight: visible ? 30 : 0
    leftPadding: 30
    rightPadding: 12
    hoverEnabled: true
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    // Named by its words, without the markup that some entries are drawn with or the mnemonic's marker.
    Accessible.role: Accessible.MenuItem
    Accessible.name: Base.String.plainText(Gui.Mnemonics.plainText(text))
    Accessible.onPressAction: choose()
    // This desktop's buttons answer Space only; in a menu, Return chooses too.
    Keys.onReturnPressed: choose()
    Keys.onEnterPressed: choose()

    function choose() {
        if (!enabled)
            return
        if (subMenu)
            return subMenu.open()
        if (action)
            action.trigger(root)
        else
            triggered()
        if (menu)
            menu.dismiss()
    }

    // Made at once, since its parts are named; no user of the control replaces it.
    contentItem: Item { // qmllint disable deferred-property-id
        Gui.Label {
            id: label
            anchors { left: parent.left; right: shortcutLabel.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: root.text
            textFormat: Text.StyledText
            elide: Text.ElideRight
            // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
            color: Gui.Theme.palette.textWhen(root.enabled, root.highlighted && root.enabled ? Gui.Theme.palette.primaryTextColor // qmllint disable type
                                                                            : Gui.Theme.palette.textColor)
        }
        Gui.Label {
            id: shortcutLabel
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: root.shortcutText
            // The entry's key binding already.
            Accessible.ignored: true
            // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
            color: Gui.Theme.palette.textWhen(root.enabled, root.highlighted && root.enabled ? Gui.Theme.palette.primaryTextColor // qmllint disable type
                                                                            : Gui.Theme.palette.secondaryTextColor)
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
        }
    }

    indicator: Gui.ColoredImage {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.checked
        width: 16
        height: 16
        sourceSize: Qt.size(16, 16)
        source: "qrc:/image/check.svg"
        color: label.color
    }

    arrow: Gui.ColoredImage {
        x: root.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        visible: !!root.subMenu
        width: 16
        height: 16
        sourceSize: Qt.size(16, 16)
        source: "qrc:/image/chevron-right.svg"
        color: label.color
    }

    background: Rectangle {
        radius: Style.radiusSmall
        color: root.highlighted && root.enabled ? Gui.Theme.palette.primaryColor : "transparent"
    }
}
