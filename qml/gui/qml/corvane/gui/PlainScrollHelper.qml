import QtQuick

// Scrolls `flickable` by exactly the wheel's movement, without inertia. Declare it inside the flickable.
WheelHandler {
    property Flickable flickable
    // The part of the content's height that cannot be scrolled to.
    property real inlineHeaderHeight: 0
    // The wheel's last movement.
    property real velocity: 0

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad

    onWheel: event => {
        velocity = event.angleDelta.y
        if (velocity === 0 || (velocity > 0 ? flickable.atYBeginning : flickable.atYEnd))
            return
        const range = flickable.contentHeight - flickable.height + flickable.bottomMargin - inlineHeaderHeight
        const wanted = Math.min(flickable.contentY - velocity, flickable.originY + range)
        flickable.cancelFlick()
        flickable.contentY = Math.max(flickable.originY - flickable.topMargin, wanted)
    }
}
