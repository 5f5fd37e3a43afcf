import QtQuick

// Shows a control's tooltip through the `windowTooltip` in scope, if there is one.
QtObject {
    required property Item item
    property string text
    property int alignment: Qt.AlignHCenter
    property int verticalAlignment: Qt.AlignBottom
    property bool wanted: false

    readonly property bool shown: wanted && text !== "" && item.visible

    function update(show) {
        // The id of the window's one tooltip, found through the scope of the file that uses the control.
        if (typeof windowTooltip === "undefined" || !windowTooltip) // qmllint disable unqualified
            return
        if (show)
            windowTooltip.showTooltip(text, item, alignment, verticalAlignment)
        else
            windowTooltip.hideTooltip()
    }

    onShownChanged: update(shown)
    onTextChanged: if (shown) update(true)
    Component.onDestruction: if (shown) update(false)
}
