pragma Singleton
import QtQuick

// Turns all spinners in step, once a second. It rests while none of them is visible:
//     rotation: Gui.SpinnerTimer.rotation
//     Component.onCompleted: Gui.SpinnerTimer.attach(this)
Timer {
    property int rotation: 0
    property var spinners: []

    function attach(spinner) {
        spinners = [...spinners, spinner]
        spinner.Component.destruction.connect(() => spinners = spinners.filter(other => other !== spinner))
    }

    interval: 50
    repeat: true
    running: spinners.some(spinner => spinner.visible)
    onTriggered: rotation = (rotation + 18) % 360
}
