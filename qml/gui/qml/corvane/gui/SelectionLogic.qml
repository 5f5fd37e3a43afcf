import QtQuick
import corvane.base 1.0 as Base

// Selection by mouse and keyboard in a view whose items lie in equal rows. The view passes its clicks to
// `itemClicked` and `viewClicked`, and its key presses to `keyPressed`.
QtObject {
    property Flickable view
    property Base.NotifySelectionModel selectionModel
    property real itemWidth: 0
    property real itemHeight: 0
    property real itemSpacing: 0
    property bool grid: false
    property bool spacingInTheRowEnd: true
    property bool multiselect: false
    // A mode in which a plain click toggles an item, like a check box.
    property bool multiselectAlternativeMode: false

    readonly property bool toggles: multiselect && multiselectAlternativeMode
    readonly property real rowHeight: itemHeight + itemSpacing
    readonly property int itemsPerRow: {
        if (!grid || !view || itemWidth <= 0)
            return 1
        const fitting = view.width / (itemWidth + itemSpacing)
        return Math.max(1, spacingInTheRowEnd ? Math.floor(fitting) : Math.ceil(fitting))
    }

    function itemClicked(row, mouse) {
        view.forceActiveFocus()
        const index = selectionModel.model.index(row, 0)
        if (mouse.button === Qt.RightButton) {
            if (mouse.modifiers !== Qt.NoModifier)
                return
            if (toggles)
                selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.Select)
            else if (!selectionModel.isSelected(index))
                selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.ClearAndSelect)
        } else if (holds(mouse, Qt.ShiftModifier)) {
            selectRangeTo(index)
        } else if (holds(mouse, Qt.ControlModifier) || toggles) {
            selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.Toggle)
        } else {
            selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.ClearAndSelect)
        }
    }

    function viewClicked(mouse) {
        view.forceActiveFocus()
        if (multiselect && !toggles && mouse.button !== Qt.RightButton && mouse.modifiers === Qt.NoModifier)
            selectionModel.clear()
    }

    function keyPressed(event) {
        const count = selectionModel.model.rowCount()
        if (count === 0)
            return
        view.forceActiveFocus()
        // Tab has to get through, or the keyboard could never leave the view.
        event.accepted = event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab

        const current = Math.max(0, selectionModel.currentIndex.row)
        const target = targetOf(event.key, current, count)
        if (multiselect && event.matches(StandardKey.SelectAll))
            selectionModel.selectAll()
        else if (toggles && event.key === Qt.Key_Space)
            selectionModel.setCurrentIndex(selectionModel.model.index(current, 0), Base.NotifySelectionModel.Toggle)
        else if (target !== null)
            moveTo(Math.max(0, Math.min(target, count - 1)), event)
    }

    function holds(event, modifier) {
        return multiselect && (event.modifiers & modifier) !== 0
    }

    // Null for a key that does not move.
    function targetOf(key, current, count) {
        const page = Math.max(1, Math.floor(view.height / rowHeight)) * itemsPerRow
        switch (key) {
        case Qt.Key_PageUp: return current - page
        case Qt.Key_PageDown: return current + page
        case Qt.Key_Up: return current - itemsPerRow
        case Qt.Key_Down: return current + itemsPerRow
        case Qt.Key_Left: return grid ? current - 1 : null
        case Qt.Key_Right: return grid ? current + 1 : null
        case Qt.Key_Home: return 0
        case Qt.Key_End: return count - 1
        default: return null
        }
    }

    function moveTo(row, event) {
        const index = selectionModel.model.index(row, 0)
        if (holds(event, Qt.ShiftModifier)) {
            selectionModel.selectFromCurrent(index, Base.NotifySelectionModel.Select)
            selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.Select)
        } else if (holds(event, Qt.ControlModifier)) {
            selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.Select)
        } else {
            selectionModel.setCurrentIndex(index, toggles ? Base.NotifySelectionModel.NoUpdate
                                                          : Base.NotifySelectionModel.ClearAndSelect)
        }
        scrollTo(row)
    }

    function selectRangeTo(index) {
        selectionModel.selectFromCurrent(index, toggles ? Base.NotifySelectionModel.Select
                                                        : Base.NotifySelectionModel.ClearAndSelect)
        if (!selectionModel.currentIndex.valid)
            selectionModel.setCurrentIndex(index, Base.NotifySelectionModel.Select)
    }

    function scrollTo(row) {
        // The view is a ListView or a GridView, held by their base.
        const header = view.headerItem ? view.headerItem.height : 0 // qmllint disable type
        const top = view.originY + header + Math.floor(row / itemsPerRow) * rowHeight
        view.contentY = Math.min(top, Math.max(view.contentY, top + itemHeight - view.height))
    }
}
