// Its parts are made only by Repeaters: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.0

// The background of a card: its border, plain or as a gradient, and the shadow of a pop-up.
Item {
    id: root

    property color startColor
    property color endColor: startColor
    property bool raised

    readonly property int radius: 10

    // Stacked translucent rectangles, since the software renderer has no blur.
    Repeater {
        model: root.raised ? 3 : 0

        Rectangle {
            required property int index

            anchors { fill: parent; margins: -index - 1; topMargin: -index }
            radius: root.radius + index + 1
            color: "black"
            opacity: 0.03
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop { position: 0; color: root.startColor }
            GradientStop { position: 1; color: root.endColor }
        }

        Rectangle {
            anchors { fill: parent; margins: 1 }
            radius: parent.radius - 1
            color: Theme.palette.baseColor
        }
    }
}
