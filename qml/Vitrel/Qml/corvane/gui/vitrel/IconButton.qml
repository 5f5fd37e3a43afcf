import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A square button with an icon and a tooltip, as tall as the fields beside it.
Rectangle {
    id: root

    property alias source: icon.source
    property alias tooltipText: icon.tooltipText

    signal clicked()

    implicitWidth: Style.controlHeight
    implicitHeight: Style.controlHeight
    radius: Style.radius
    // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
    readonly property color stateColor: icon.pressed ? Gui.Theme.palette.listPressedColor
                                                     : icon.hovered ? Gui.Theme.palette.listHoveredColor : Gui.Theme.palette.cardColor // qmllint disable type
    color: Gui.Theme.palette.groundWhen(enabled, stateColor)
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    // The icon button inside is the one that the keyboard and the screen reader reach, named by the tooltip.

    Gui.IconButton {
        id: icon
        anchors.fill: parent
        iconWidth: 20
        iconHeight: 20
        iconSourceWidth: 20
        iconSourceHeight: 20
        normalColor: Gui.Theme.palette.textColor
        hoveredColor: Gui.Theme.palette.primaryColor
        pressedColor: Gui.Theme.palette.primaryColor
        onClicked: root.clicked()
    }
}
