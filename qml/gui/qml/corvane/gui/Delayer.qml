import QtQuick

// Runs the function of the last `trigger` once the calls have paused.
Timer {
    property var pendingFunction: null

    function trigger(triggerFunction) {
        pendingFunction = triggerFunction
        restart()
    }

    interval: 50
    onTriggered: pendingFunction()
}
