import QtQuick

// Shows a control's tooltip through the window's one tooltip, if it has one.
QtObject {
    required property Item item
    property string text
    property int alignment: Qt.AlignHCenter
    property int verticalAlignment: Qt.AlignBottom
    property bool wanted: false

    readonly property bool shown: wanted && text !== "" && item.visible

    function update(show) {
        if (show)
            WindowTooltip.show(text, item, alignment, verticalAlignment)
        else
            WindowTooltip.hide()
    }

    onShownChanged: update(shown)
    onTextChanged: if (shown) update(true)
    Component.onDestruction: if (shown) update(false)
}
