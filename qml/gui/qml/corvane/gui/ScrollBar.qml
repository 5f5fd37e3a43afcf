import QtQuick
import corvane.gui 1.1 as Gui

// The vertical scroll bar of `flickable`. Place it beside the flickable, not among its scrolling content.
Item {
    id: root

    property Flickable flickable
    // The width of the bar and the least height of its handle.
    property real handleSize: 20

    readonly property real scrollRange: flickable ? flickable.contentHeight - flickable.height : 0
    readonly property real scrolled: flickable ? flickable.contentY - flickable.originY : 0
    // What a screen reader reads of the bar: how far the view is scrolled, in pixels of its content. A view with
    // margins scrolls a little past either end.
    readonly property real value: Math.max(0, Math.min(scrolled, scrollRange))
    readonly property real minimumValue: 0
    readonly property real maximumValue: scrollRange

    function scrollTo(position) {
        flickable.cancelFlick()
        flickable.contentY = flickable.originY + Math.max(0, Math.min(position, scrollRange))
    }

    component Arrow: Gui.IconButton {
        width: parent.width
        height: width
        iconWidth: 12
        iconHeight: 12
        source: Qt.resolvedUrl("images/chevron-down.svg")
        takesFocus: false
    }

    implicitWidth: handleSize
    implicitHeight: flickable ? flickable.height : 0
    visible: scrollRange > 0
    Accessible.role: Accessible.ScrollBar
    Accessible.name: qsTr("Scroll bar")

    Arrow {
        id: up
        iconRotation: 180
        Accessible.name: qsTr("Scroll up")
        onClicked: root.scrollTo(root.scrolled - root.flickable.height / 4)
    }

    MouseArea {
        id: groove

        readonly property real travel: height - handle.height
        // Where on the handle it is held.
        property real grip

        function follow(y) {
            if (travel > 0)
                root.scrollTo((y - grip) / travel * root.scrollRange)
        }

        width: parent.width
        anchors { top: up.bottom; bottom: down.top }
        hoverEnabled: true
        preventStealing: true
        onPressed: mouse => {
            const isOnHandle = mouse.y >= handle.y && mouse.y <= handle.y + handle.height
            grip = isOnHandle ? mouse.y - handle.y : handle.height / 2
            follow(mouse.y)
        }
        onPositionChanged: mouse => { if (pressed) follow(mouse.y) }

        Rectangle {
            id: handle
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.scrollRange > 0 ? Math.max(0, Math.min(root.scrolled / root.scrollRange, 1)) * groove.travel : 0
            width: 6
            height: root.scrollRange > 0 ? Math.max(root.handleSize, groove.height * root.flickable.height
                                                                     / root.flickable.contentHeight) : 0
            radius: width / 2
            color: Gui.Theme.palette.textColor
            opacity: groove.pressed ? 0.55 : groove.containsMouse ? 0.4 : 0.25
        }
    }

    Arrow {
        id: down
        anchors.bottom: parent.bottom
        Accessible.name: qsTr("Scroll down")
        onClicked: root.scrollTo(root.scrolled + root.flickable.height / 4)
    }
}
