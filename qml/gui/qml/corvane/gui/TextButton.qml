import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// A button that looks like a link, with an optional icon on either side. Return and Enter click it, as Space does.
T.Button {
    id: root

    property url iconSource
    property url rightIconSource
    property bool uppercase: true
    property color color: Gui.Theme.palette.linkColor
    property color hoveredColor: Gui.Theme.palette.linkHoverColor
    property color pressedColor: Gui.Theme.palette.linkPressedColor
    property real disabledOpacity: Gui.Theme.palette.disabledOpacity
    property alias tooltipText: tooltip.text
    property alias tooltipAlign: tooltip.alignment
    property alias tooltipVAlign: tooltip.verticalAlignment

    readonly property color stateColor: !enabled ? Gui.Theme.palette.textWhen(false, color)
                                                 : down ? pressedColor : hovered ? hoveredColor : color

    component Icon: Gui.ColoredImage {
        anchors.verticalCenter: parent.verticalCenter
        visible: status !== Image.Null
    }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    spacing: uppercase ? 6 : 8
    hoverEnabled: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font {
        capitalization: uppercase ? Font.AllUppercase : Font.MixedCase
        pixelSize: uppercase ? Gui.Theme.textMetrics.h4PixelSize : Gui.Theme.textMetrics.normalPixelSize
        letterSpacing: uppercase ? 0.6 : 0.5
        weight: Gui.Theme.textMetrics.fontWeightMedium
        underline: true
    }

    contentItem: Row {
        spacing: root.spacing
        opacity: root.enabled ? 1 : root.disabledOpacity

        Icon { source: root.iconSource; color: root.stateColor }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.stateColor
        }
        Icon { source: root.rightIconSource; color: root.stateColor }
    }

    // `highlighted` marks the link that a list's keys have made current while the keyboard stays elsewhere.
    FocusFrame { visible: root.visualFocus || root.highlighted }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    HoverTooltip { id: tooltip; item: root; wanted: root.hovered && !root.down }
}
