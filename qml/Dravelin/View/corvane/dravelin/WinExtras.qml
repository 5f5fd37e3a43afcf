import QtQuick
import corvane.base 1.0 as Base

// The taskbar button's progress: indeterminate while stacks update.
Item {
    id: root

    property var viewModel: null
    readonly property bool updating: !!viewModel && viewModel.stackListViewModel.updatingStacksCount > 0

    // The taskbar has no range here: a visible progress without a value is the indeterminate one.
    function apply() {
        Base.Taskbar.progressVisible = updating
    }

    visible: false
    onUpdatingChanged: apply()
    Component.onCompleted: apply()
}
