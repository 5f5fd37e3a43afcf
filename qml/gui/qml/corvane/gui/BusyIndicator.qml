import QtQuick
import corvane.gui 1.1 as Gui

Gui.ColoredImage {
    id: root

    property bool running: true
    // Of one turn, in milliseconds.
    property int period: 800

    source: Qt.resolvedUrl("images/spinner.svg")
    opacity: running ? 1 : 0
    // Qt tells an indicator as of no known role.
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")

    Behavior on opacity { NumberAnimation { duration: 100 } }

    NumberAnimation on angle {
        from: 0
        to: 360
        duration: root.period
        loops: Animation.Infinite
        running: root.visible && root.opacity > 0
    }
}
