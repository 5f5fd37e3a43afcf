import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// A popup that belongs to its parent item: it closes when that is hidden or scrolled, and asks to be placed again
// whenever that may have moved.
T.Popup {
    id: root

    property Flickable flickable
    property bool closeOnScroll: true
    // The room kept to the window's edges.
    property real margin: 0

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

    onPlacementChanged: if (visible) updatePositionRequested()
    onScrollPositionChanged: if (closeOnScroll) close()
    onItemVisibleChanged: if (!itemVisible) close()

    background: Rectangle {
        radius: 6
        color: Gui.Theme.palette.baseColor
        border.color: Gui.Theme.palette.borderColor
    }
}
