import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// The one tooltip of a window. The controls find it through WindowTooltip.
Item {
    id: root

    readonly property int maximumLineWidth: 320
    readonly property int offset: 13
    readonly property alias text: label.text

    signal showTooltipRequested(string text, Item item, int alignment, int valighment, bool keepVisible,
                                int textAlignment)

    // `valighment` puts it above (Qt.AlignTop), below or beside (Qt.AlignVCenter) the item; `alignment` says with
    // which edge it lines up or, beside the item, on which side it is. It goes by itself unless `keepVisible`.
    function showTooltip(text, item, alignment, valighment, keepVisible, textAlignment) {
        showTooltipRequested(text, item, alignment ?? Qt.AlignHCenter, valighment ?? Qt.AlignBottom,
                             keepVisible ?? false, textAlignment ?? Text.AlignLeft)
    }

    function hideTooltip() {
        showAnimation.stop()
        expiry.stop()
        hideAnimation.restart()
    }

    function placeAt(item, alignment, verticalAlignment) {
        const anchor = item.mapToItem(parent, 0, 0, item.width, item.height)
        const above = anchor.top - offset - height
        const below = anchor.bottom + offset
        let left = anchor.x + (anchor.width - width) / 2
        let top = anchor.y + (anchor.height - height) / 2

        if (verticalAlignment === Qt.AlignVCenter) {
            left = alignment === Qt.AlignLeft ? anchor.left - offset - width : anchor.right + offset
        } else {
            const goesAbove = verticalAlignment === Qt.AlignTop ? above >= 0 : below + height > parent.height
            top = goesAbove ? above : below
            if (alignment === Qt.AlignLeft)
                left = anchor.left
            else if (alignment === Qt.AlignRight)
                left = anchor.right - width
        }

        const margin = 4
        x = Math.round(Math.max(margin, Math.min(left, parent.width - width - margin)))
        y = Math.round(Math.max(margin, Math.min(top, parent.height - height - margin)))
    }

    width: label.width + 20
    height: label.height + 12
    z: 1000
    opacity: 0
    visible: opacity > 0
    Accessible.role: Accessible.ToolTip
    Accessible.name: text

    onShowTooltipRequested: (text, item, alignment, valighment, keepVisible, textAlignment) => {
        // Where popups are drawn, so that none covers it.
        parent = T.Overlay.overlay ?? parent
        label.text = text
        label.horizontalAlignment = textAlignment
        placeAt(item, alignment, valighment)
        hideAnimation.stop()
        showAnimation.restart()
        expiry.stop()
        expiry.running = !keepVisible
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Gui.Theme.palette.fadeLightColor
    }

    Gui.Label {
        id: label
        x: 10
        y: 6
        width: Math.min(Math.ceil(implicitWidth), root.maximumLineWidth)
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Gui.Theme.palette.whiteBaseColor
        font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
    }

    SequentialAnimation {
        id: showAnimation
        PauseAnimation { duration: 400 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 150 }
    }
    NumberAnimation { id: hideAnimation; target: root; property: "opacity"; to: 0; duration: 100 }
    Connections {
        target: Gui.WindowTooltip
        function onShowRequested(text, item, alignment, verticalAlignment) {
            root.showTooltip(text, item, alignment, verticalAlignment)
        }
        function onHideRequested() { root.hideTooltip() }
    }
    Timer { id: expiry; interval: 10000; onTriggered: root.hideTooltip() }
}
