import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
// The stacks' own classes, by whose enumerations the views tell a stack's state.
import corvane.subscriptiondownloader 1.0
import "." as Local

// A stack's details: a header with the way back, the title and the actions, tabs by content, the sort choices and a
// grid of all media. The grid creates only the tiles in view, however many items there are.
FocusScope {
    id: root

    property MediaStackBase viewModel: null
    // The stack as a subscription's, whose run the details tell: null for a stack of posts saved one by one.
    readonly property SubscriptionStack subscription: viewModel as SubscriptionStack
    property string title: subscription ? subscription.title : ""
    property string subtitle
    property bool showUpdateStatus: true
    property Component typeIcon: null
    property Component mediaDelegate: null
    property Component headerActions: null
    // Each is { title, mode, name }; none for no tabs.
    property var tabs: []
    // Each is { title, value }.
    property var sortModes: []
    property var sortOrders: []
    // What went wrong with the stack, in the application's words, whatever its state.
    property string failureText
    // Whether its last run was stopped before its end, as the application's stacks tell.
    property bool paused: false
    // What the details are described by to screen readers: only what their line shows.
    readonly property string errorText: status.visible && status.failed ? failureText : ""
    // The items, whose sort and content modes each application's filter adds: untyped.
    readonly property var mediaFilter: viewModel ? viewModel.mediaList : null
    // Shown instead of an empty grid: { image, text }, or null for the plain one.
    property var emptyContent: null
    property string receivingText
    property int cellWidth: 177
    property int cellHeight: 234
    readonly property alias grid: grid

    signal backRequested()
    signal contextMenuRequested(Item item, real x, real y)

    focus: true
    Keys.onEscapePressed: backRequested()
    Keys.onBackPressed: backRequested()

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin; rightMargin: 64 }
        height: 48

        Gui.IconButton {
            id: back
            objectName: "detailsBack"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            padding: 6
            iconWidth: 22
            iconHeight: 22
            iconSourceWidth: 22
            iconSourceHeight: 22
            source: "qrc:/image/back.svg"
            tooltipText: qsTr("Back")
            onClicked: root.backRequested()
        }
        // Not Loaders, which refuse a component bound to the file that declares it.
        Gui.BoundLoader {
            id: icon
            anchors { left: back.right; leftMargin: Style.spacing; verticalCenter: parent.verticalCenter }
            width: active ? 40 : 0
            height: 40
            givesWidth: true
            givesHeight: true
            active: !!root.typeIcon
            sourceComponent: root.typeIcon
        }
        Column {
            anchors { left: icon.right; leftMargin: Style.spacing + 4; right: actions.left; rightMargin: Style.spacing; verticalCenter: parent.verticalCenter }
            spacing: 2

            Gui.Label {
                objectName: "detailsTitle"
                width: parent.width
                text: root.title
                elide: Text.ElideRight
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 4
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                width: parent.width
                spacing: Style.spacing

                Gui.Label {
                    objectName: "detailsCount"
                    text: root.subtitle
                    color: Gui.Theme.palette.secondaryTextColor
                    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
                }
                Local.UpdateStatus {
                    id: status
                    visible: root.showUpdateStatus
                    width: Math.max(0, parent.width - x)
                    viewModel: root.showUpdateStatus ? root.subscription : null
                    failureText: root.failureText
                    paused: root.paused
                    receivingText: root.receivingText || qsTr("Updating")
                }
            }
        }
        Gui.BoundLoader {
            id: actions
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            sourceComponent: root.headerActions
        }
    }

    Item {
        id: toolRow
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: Style.margin; rightMargin: Style.margin; topMargin: Style.spacing }
        height: 36

        Vitrel.TabBar {
            id: tabBar
            objectName: "detailsTabs"
            Accessible.name: qsTr("Posts")
            anchors { left: parent.left; bottom: parent.bottom }
            visible: root.tabs.length > 0
            currentIndex: root.mediaFilter ? Math.max(0, root.tabs.findIndex(tab => tab.mode === root.mediaFilter.contentFilterMode)) : 0
            onCurrentIndexChanged: if (root.mediaFilter && root.tabs[currentIndex]) root.mediaFilter.contentFilterMode = root.tabs[currentIndex].mode

            Repeater {
                model: root.tabs

                Vitrel.TabButton {
                    required property var modelData
                    objectName: "detailsTab" + modelData.name
                    text: modelData.title
                }
            }
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: Style.spacing
            visible: root.sortModes.length > 0

            SortBox {
                objectName: "detailsSortMode"
                choices: root.sortModes
                current: root.mediaFilter ? root.mediaFilter.sortMode : 0
                accessibleName: qsTr("Sort by")
                onChosen: value => root.mediaFilter.sortMode = value
            }
            SortBox {
                objectName: "detailsSortOrder"
                choices: root.sortOrders
                current: root.mediaFilter ? root.mediaFilter.sortOrder : 0
                accessibleName: qsTr("Sort order")
                onChosen: value => root.mediaFilter.sortOrder = value
            }
        }
    }

    GridView {
        id: grid
        objectName: "detailsGrid"
        anchors { left: parent.left; right: parent.right; top: toolRow.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
        leftMargin: Style.margin + Math.max(0, (width - 2 * Style.margin) % root.cellWidth) / 2
        rightMargin: Style.margin
        bottomMargin: Style.margin
        cellWidth: root.cellWidth
        cellHeight: root.cellHeight
        clip: true
        focus: true
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        model: root.mediaFilter
        delegate: root.mediaDelegate

        readonly property int columns: Math.max(1, Math.floor((width - leftMargin - rightMargin) / cellWidth))
        readonly property int rowsInView: Math.max(1, Math.floor(height / cellHeight))

        // The tile that a key the grid itself leaves alone goes to; -1 for any other key.
        function targetOf(event) {
            const page = columns * rowsInView
            switch (event.key) {
            case Qt.Key_Home: return 0
            case Qt.Key_End: return count - 1
            case Qt.Key_PageUp: return Math.max(0, currentIndex - page)
            case Qt.Key_PageDown: return Math.min(count - 1, currentIndex + page)
            }
            return -1
        }

        // A new order starts from its first tile.
        Connections {
            target: root.mediaFilter
            ignoreUnknownSignals: true
            function onSortOrderChanged() { grid.goToStart() }
            function onSortModeChanged() { grid.goToStart() }
        }

        function goToStart() {
            currentIndex = 0
            positionViewAtBeginning()
        }

        Keys.onPressed: event => {
            const target = targetOf(event)
            if (target < 0 || count === 0)
                return
            currentIndex = target
            positionViewAtIndex(target, GridView.Contain)
            event.accepted = true
        }

        Gui.ScrollBar { anchors.right: parent.right; anchors.rightMargin: 4; flickable: grid }
    }

    MouseArea {
        anchors.fill: grid
        z: -1
        acceptedButtons: Qt.RightButton
        onClicked: mouse => root.contextMenuRequested(grid, mouse.x, mouse.y)
    }

    Vitrel.ContentPlaceholder {
        objectName: "detailsPlaceholder"
        anchors.centerIn: grid
        visible: grid.count === 0
        busy: !root.emptyContent && !!root.subscription && root.showUpdateStatus
              && root.subscription.state === SubscriptionStack.ReceivingState
        imageSource: root.emptyContent ? root.emptyContent.image : "qrc:/image/no-media-placeholder.svg"
        text: root.emptyContent ? root.emptyContent.text : busy ? qsTr("Looking for media...") : qsTr("No media here yet")
    }

    component SortBox: Gui.ComboBox {
        id: box

        property var choices: []
        property int current: 0
        property string accessibleName

        signal chosen(int value)

        width: 160
        height: 32
        model: choices.map(choice => choice.title)
        currentIndex: Math.max(0, choices.findIndex(choice => choice.value === current))
        Accessible.name: accessibleName
        onActivated: index => chosen(choices[index].value)
    }
}
