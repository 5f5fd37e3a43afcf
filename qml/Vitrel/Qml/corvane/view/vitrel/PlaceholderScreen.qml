import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// The first screen while nothing has been downloaded: a title, the search query and cards that start a download.
FocusScope {
    id: root

    property string title
    // The search query in its placeholder mode; it must have a `downloadAction`.
    property Item searchQuery: null
    default property alias blocks: blockRow.data

    // Starts the download of what is typed in the search query.
    function downloadSearchQuery() {
        // The search query is held as an Item.
        if (searchQuery && searchQuery.downloadAction.enabled) // qmllint disable type
            searchQuery.downloadAction.trigger()
    }

    // Centred where it fits; where a large scale or a small screen makes it larger than the window, it scrolls, each
    // way, and the control with the keyboard is scrolled wholly into view with its ring.
    Flickable {
        id: scroller

        readonly property int ringRoom: 4
        readonly property Item focused: root.activeFocus ? root.Window.activeFocusItem : null

        function reveal(control) {
            if (!control || !Gui.Focus.contains(column, control))
                return
            const place = control.mapToItem(contentItem, 0, 0)
            contentX = shownFrom(contentX, width, contentWidth, place.x - ringRoom, control.width + 2 * ringRoom)
            contentY = shownFrom(contentY, height, contentHeight, place.y - ringRoom, control.height + 2 * ringRoom)
        }

        // Where a view of `size` over content of `whole`, now from `from`, shows the part from `start` of `length`:
        // its beginning, where it is larger than the view.
        function shownFrom(from, size, whole, start, length) {
            if (start < from || length > size)
                return Math.max(0, start)
            if (start + length > from + size)
                return Math.max(0, Math.min(start + length, whole) - size)
            return from
        }

        anchors.fill: parent
        contentWidth: Math.max(width, column.width + 2 * Style.margin)
        contentHeight: Math.max(height, column.height + 2 * Style.margin)
        clip: contentWidth > width || contentHeight > height
        interactive: clip
        boundsBehavior: Flickable.StopAtBounds
        onFocusedChanged: reveal(focused)

        Column {
            id: column
            x: (scroller.contentWidth - width) / 2
            y: (scroller.contentHeight - height) / 2
            // As wide as the blocks side by side at least.
            width: Math.max(Math.min(scroller.width - 2 * Style.margin, 720), blockRow.width)
            spacing: Style.spacingHuge

            Gui.ColoredImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                sourceSize: Qt.size(72, 72)
                source: "qrc:/image/logo.svg"
            }
            Gui.Label {
                width: parent.width
                // An arrow down to the search query, which a screen reader would read out.
                text: root.title + "\n↓"
                Accessible.name: root.title
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 3
                font.weight: Font.DemiBold
                lineHeight: 1.2
            }
            Item {
                width: parent.width
                height: root.searchQuery ? root.searchQuery.height : 0
                children: root.searchQuery ? [root.searchQuery] : []
            }
            Row {
                id: blockRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Style.spacingLarge
            }
        }
    }

    Binding { target: root.searchQuery; property: "width"; value: column.width }
}
