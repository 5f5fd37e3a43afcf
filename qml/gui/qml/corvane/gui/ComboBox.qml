// Its entries are made only as the list's delegates: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// Over a ListModelWithIndex, set `model` to its `list` and `variantList` to its `variantList`.
T.ComboBox {
    id: root

    // The entries' ComboBoxItemData, which say where the separators are.
    property var variantList: []
    // Scrolling it closes the list.
    property Flickable flickable
    property real contentHorizontalPadding: 12
    property int contentState: Gui.TextFieldStates.DefaultState
    property color delegateTextColor: Gui.Theme.palette.textColor
    property color contentItemTextColor: Gui.Theme.palette.textColor
    property url indicatorSource: Qt.resolvedUrl("images/chevron-down.svg")
    property color indicatorColor: Gui.Theme.palette.secondaryTextColor

    function isSeparatorAt(index) {
        return !!variantList[index] && !!variantList[index].isSeparator
    }

    // The keys' own step would stop on a separator.
    function step(direction) {
        const from = popup.visible ? highlightedIndex : currentIndex
        let to = from + direction
        while (isSeparatorAt(to))
            to += direction
        if (to < 0 || to >= count)
            return
        if (!popup.visible) {
            currentIndex = to
            return activated(to)
        }
        for (let index = from; index !== to; index += direction)
            direction > 0 ? incrementCurrentIndex() : decrementCurrentIndex()
    }

    implicitWidth: 200
    implicitHeight: 40
    leftPadding: contentHorizontalPadding
    rightPadding: 10
    hoverEnabled: true

    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)

    contentItem: Gui.Label {
        rightPadding: root.indicator.width + 6
        text: root.displayText
        textFormat: Text.PlainText
        color: Gui.Theme.palette.textWhen(root.enabled, root.contentItemTextColor)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Gui.ColoredImage {
        x: root.width - width - root.rightPadding
        y: Math.round((root.height - height) / 2)
        source: root.indicatorSource
        color: Gui.Theme.palette.textWhen(root.enabled, root.indicatorColor)
        rotation: root.popup.visible ? 180 : 0
        opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    }

    background: FieldBackground {
        hovered: root.hovered
        focused: root.visualFocus || root.popup.visible
        contentState: root.contentState
    }

    delegate: Gui.ComboBoxItemDelegate {
        width: ListView.view.width
        textRole: root.textRole
        isSeparator: root.isSeparatorAt(index)
        highlighted: root.highlightedIndex === index
        textColor: root.delegateTextColor
    }

    // Made at once, since its parts are named; no user of the control replaces it.
    popup: Gui.Popup { // qmllint disable deferred-property-id
        y: root.height + 4
        width: root.width
        padding: 4
        margin: 4
        flickable: root.flickable

        // As the popup: made at once, since its parts are named.
        contentItem: ListView { // qmllint disable deferred-property-id
            id: list
            implicitHeight: Math.min(contentHeight, 320)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            model: root.delegateModel
            currentIndex: root.highlightedIndex

            Gui.ScrollBar { anchors.right: parent.right; flickable: list; handleSize: 14 }
        }
    }
}
