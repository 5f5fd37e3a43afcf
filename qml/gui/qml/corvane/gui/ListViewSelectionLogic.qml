import QtQuick
import corvane.base 1.0 as Base

// Selection by mouse and keyboard in a ListView. The view passes its clicks to `itemClicked` and `viewClicked`,
// and its key presses to `keyPressed`.
QtObject {
    property ListView view
    property Base.NotifySelectionModel selectionModel
    // Where a selection with Shift starts.
    property int selectionStartIndex: 0

    function itemClicked(row, mouse) {
        view.forceActiveFocus()
        if (mouse.button !== Qt.RightButton)
            moveTo(row, mouse.modifiers, Base.NotifySelectionModel.Toggle)
        else if (mouse.modifiers === Qt.NoModifier && !selectionModel.isSelected(indexOf(row)))
            moveTo(row, Qt.NoModifier)
    }

    function viewClicked(mouse) {
        view.forceActiveFocus()
        if (mouse.button !== Qt.RightButton && mouse.modifiers === Qt.NoModifier)
            selectionModel.clearSelection()
    }

    function keyPressed(event) {
        if (view.count === 0)
            return
        const target = {
            [Qt.Key_Up]: Math.max(view.currentIndex - 1, 0),
            [Qt.Key_Down]: Math.min(view.currentIndex + 1, view.count - 1),
            [Qt.Key_Home]: 0,
            [Qt.Key_End]: view.count - 1
        }[event.key]

        if (event.matches(StandardKey.SelectAll))
            selectionModel.selectAll()
        else if (event.key === Qt.Key_Space && (event.modifiers & Qt.ControlModifier))
            selectionModel.select(indexOf(view.currentIndex), Base.NotifySelectionModel.Toggle)
        else if (target !== undefined)
            moveTo(target, event.modifiers, Base.NotifySelectionModel.NoUpdate)
        else
            return
        event.accepted = true
    }

    function indexOf(row) {
        return selectionModel.model.index(row, 0)
    }

    function moveTo(row, modifiers, commandWithControl) {
        view.currentIndex = row
        if (modifiers & Qt.ShiftModifier) {
            const start = Math.min(selectionStartIndex, view.count - 1)
            selectionModel.setCurrentIndex(indexOf(start), Base.NotifySelectionModel.NoUpdate)
            selectionModel.selectFromCurrent(indexOf(row), Base.NotifySelectionModel.ClearAndSelect)
            selectionModel.setCurrentIndex(indexOf(row), Base.NotifySelectionModel.NoUpdate)
            return
        }
        selectionStartIndex = row
        selectionModel.setCurrentIndex(indexOf(row), modifiers & Qt.ControlModifier
                                       ? commandWithControl : Base.NotifySelectionModel.ClearAndSelect)
    }
}
