import QtQuick

// The taskbar button's progress: indeterminate while stacks update.
Item {
    id: root

    property var viewModel: null
    readonly property bool updating: !!viewModel && viewModel.stackListViewModel.updatingStacksCount > 0
    // The main window sets "WinTaskbar" on the engine's root context, which qmllint cannot see.
    readonly property var taskbar: typeof WinTaskbar !== "undefined" ? WinTaskbar : null // qmllint disable unqualified

    // The taskbar has no range here: a visible progress without a value is the indeterminate one.
    function apply() {
        if (taskbar)
            taskbar.progressVisible = updating
    }

    visible: false
    onUpdatingChanged: apply()
    Component.onCompleted: apply()
}
