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

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Style.margin, 720)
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

    Binding { target: root.searchQuery; property: "width"; value: Math.min(root.width - 2 * Style.margin, 720) }
}
