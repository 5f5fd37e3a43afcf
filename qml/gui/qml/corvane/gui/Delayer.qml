import QtQuick

// Runs the function of the last `trigger` once the calls have paused.
Timer {
    property var pendingFunction: null

    function trigger(triggerFunction) {
        pendingFunction = triggerFunction
        restart()
    }

    interval: 50
    // A function that the user sets: Qt cannot tell that the property holds one.
    onTriggered: pendingFunction() // qmllint disable type
}
