import QtQuick
import corvane.gui 1.1 as Gui

// An icon that takes the colour of its state; a transparent colour shows the icon's own. Return, Enter and Space
// click it, as a click does, while it is shown.
Item {
    id: root

    property url source
    property color normalColor: Gui.Theme.palette.secondaryTextColor
    property color hoveredColor: Gui.Theme.palette.textColor
    property color pressedColor: Gui.Theme.palette.textColor
    property real padding: 0
    property bool takesFocus: true
    property real iconWidth: icon.implicitWidth
    property real iconHeight: icon.implicitHeight
    property int iconSourceWidth: 0
    property int iconSourceHeight: 0
    property alias iconRotation: icon.rotation
    property alias tooltipText: tooltip.text
    property alias tooltipAlign: tooltip.alignment
    property alias tooltipVAlign: tooltip.verticalAlignment
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed
    readonly property alias ringShown: focusFrame.visible

    // From the keyboard, `mouse` has only `button` and `modifiers`.
    signal clicked(var mouse)

    function click() {
        clicked({ button: Qt.LeftButton, modifiers: Qt.NoModifier })
    }

    implicitWidth: iconWidth + 2 * padding
    implicitHeight: iconHeight + 2 * padding
    activeFocusOnTab: takesFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltipText
    Accessible.onPressAction: click()
    Keys.onSpacePressed: if (visible && enabled) click()
    Keys.onReturnPressed: if (visible && enabled) click()
    Keys.onEnterPressed: if (visible && enabled) click()
    onActiveFocusChanged: focusFrame.visible = activeFocus && !pressed && !hovered

    Gui.ColoredImage {
        id: icon
        anchors.centerIn: parent
        width: root.iconWidth
        height: root.iconHeight
        source: root.source
        sourceSize: Qt.size(root.iconSourceWidth, root.iconSourceHeight)
        fillMode: Image.PreserveAspectFit
        color: Gui.Theme.palette.textWhen(root.enabled, root.pressed ? root.pressedColor
                                                     : root.hovered ? root.hoveredColor : root.normalColor)
        opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    }

    FocusFrame { id: focusFrame; visible: false }
    // A click answers the question the tooltip would: it stays away until the pointer has left, or it would stand
    // over what the click opened.
    HoverTooltip { id: tooltip; item: root; wanted: root.hovered && !root.pressed && !details.clicked }

    QtObject {
        id: details
        property bool clicked: false
    }
    onPressedChanged: if (pressed) details.clicked = true
    onHoveredChanged: if (!hovered) details.clicked = false

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            if (root.takesFocus)
                root.forceActiveFocus(Qt.MouseFocusReason)
            root.clicked(mouse)
        }
    }
}
