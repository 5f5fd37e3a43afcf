// Its empty row's words are made only by a Gui.BoundLoader, from the component itself.
pragma ComponentBehavior: Bound
import QtQuick
// Base is used within a template literal, where Qt 6.4 does not see it.
import corvane.base 1.0 as Base // qmllint disable unused-imports
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
// The stacks' own classes, by whose enumerations the views tell a stack's state.
import corvane.subscriptiondownloader 1.0
import "." as Local

// One stack in the list: its icon and title, its counts and run, its actions, and a row of its newest media.
// The row creates only the tiles in view. The stack is a stop of Tab of its own, before its buttons and its row,
// and not a focus scope: a scope would send the next Tab into the row that last had the keyboard, past the buttons.
Item {
    id: root

    property SubscriptionStack viewModel: null
    property bool loggedIn: false
    // The source-kind icon, given `viewModel`.
    property Component typeIcon: null
    // A media tile, given `viewModel` (the item) and `stack`.
    property Component mediaDelegate: null
    // Lines under the title, such as "Feed: 12".
    property var countDetails: []
    // What went wrong with the stack, in the application's words, whatever its state.
    property string failureText
    // Whether its last run was stopped before its end, as the application's stacks tell.
    property bool paused: false
    // Whether its line shows that, with the warning beside it.
    readonly property bool failed: status.failed
    // What the stack is described by to screen readers: only what its line shows.
    readonly property string errorText: failed ? failureText : ""
    property int tileWidth: 164
    property int tileHeight: 217
    readonly property alias mediaView: mediaView
    // Reordering by dragging, for the list to allow or not.
    property bool dragEnabled: false

    signal detailsRequested()
    signal contextMenuRequested(Item item, real x, real y)
    signal errorPopupRequested()

    // The row of tiles below a header that grows when its status takes a second line.
    implicitHeight: 245 + header.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: viewModel ? viewModel.title : ""
    Keys.onReturnPressed: detailsRequested()
    Keys.onMenuPressed: contextMenuRequested(root, 40, 40)
    // Shift+F10 is the Menu key of keyboards that have none.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier) {
            contextMenuRequested(root, 40, 40)
            event.accepted = true
        }
    }
    // Only the stack that has the keyboard itself, with its ring in view, and only once the user has said so: a
    // Delete meant for one of its buttons, or for a stack scrolled away, removes nothing.
    Keys.onDeletePressed: if (viewModel && activeFocus && Gui.Focus.isShownWhole(root)) askToRemove()

    function askToRemove() {
        const stack = viewModel
        MessageBox.show({
            title: qsTr("Remove the subscription %1?").arg(`"${Base.String.isolated(stack.title)}"`),
            text: qsTr("Its saved files stay on disk."),
            icon: "question",
            buttons: [{ text: qsTr("Remove"), role: "destructive", action: () => { if (stack) stack.remove(false) } },
                      { text: qsTr("Cancel"), role: "reject", default: true }]
        })
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
        border.color: root.activeFocus ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.borderColor
        border.width: root.activeFocus ? 2 : 1
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => root.contextMenuRequested(root, mouse.x, mouse.y)
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.spacingLarge; topMargin: 12 }
        // Taller by the lines that the status takes beyond its first.
        height: 40 + Math.max(0, status.lineCount - 1) * status.height / Math.max(1, status.lineCount)

        // Not a Loader, which refuses a component bound to the file that declares it.
        Gui.BoundLoader {
            id: icon
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 40
            height: 40
            givesWidth: true
            givesHeight: true
            sourceComponent: root.typeIcon
        }

        Column {
            anchors { left: icon.right; leftMargin: Style.spacing + 4; right: actions.left; rightMargin: Style.spacing; verticalCenter: parent.verticalCenter }
            spacing: 2

            Row {
                width: parent.width
                spacing: Style.spacing

                Gui.Label {
                    objectName: "stackTitle"
                    width: Math.min(implicitWidth, parent.width - (unwatched.visible ? unwatched.width + Style.spacing : 0))
                    text: root.viewModel ? root.viewModel.title : ""
                    elide: Text.ElideRight
                    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 1
                    font.weight: Font.DemiBold
                }
                Vitrel.Badge {
                    id: unwatched
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!root.viewModel && root.viewModel.unwatchedCount > 0
                    accent: true
                    text: qsTr("%Ln new", "", root.viewModel ? root.viewModel.unwatchedCount : 0)
                }
            }
            Row {
                width: parent.width
                spacing: Style.spacing

                Repeater {
                    model: root.countDetails

                    Gui.Label {
                        required property string modelData
                        text: modelData
                        color: Gui.Theme.palette.secondaryTextColor
                        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
                    }
                }
                Local.UpdateStatus {
                    id: status
                    objectName: "stackStatus"
                    width: Math.max(0, parent.width - x)
                    viewModel: root.viewModel
                    failureText: root.failureText
                    paused: root.paused
                }
            }
        }

        Row {
            id: actions
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 2

            Gui.BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                sourceSize: Qt.size(18, 18)
                visible: running
                running: !!root.viewModel && root.viewModel.state === SubscriptionStack.ReceivingState
                color: Gui.Theme.palette.primaryColor
            }
            Gui.IconButton {
                objectName: "stackError"
                visible: root.failed
                padding: 6
                iconWidth: 20
                iconHeight: 20
                iconSourceWidth: 20
                iconSourceHeight: 20
                source: "qrc:/image/warning.svg"
                normalColor: Gui.Theme.palette.errorColor
                hoveredColor: Qt.darker(Gui.Theme.palette.errorColor, 1.2)
                tooltipText: qsTr("What went wrong")
                onClicked: root.errorPopupRequested()
            }
            Local.UpdateButton { objectName: "stackUpdate"; viewModel: root.viewModel }
            Gui.IconButton {
                objectName: "stackPin"
                enabled: !!root.viewModel && root.viewModel.stackInitialized
                padding: 6
                iconWidth: 20
                iconHeight: 20
                iconSourceWidth: 20
                iconSourceHeight: 20
                source: root.viewModel && root.viewModel.pinned ? "qrc:/image/pinned.svg" : "qrc:/image/pin.svg"
                normalColor: root.viewModel && root.viewModel.pinned ? Gui.Theme.palette.primaryColor
                                                                     : Gui.Theme.palette.secondaryTextColor
                tooltipText: root.viewModel && root.viewModel.pinned ? qsTr("Unpin") : qsTr("Pin")
                onClicked: root.viewModel.pin()
            }
            Gui.IconButton {
                objectName: "stackDetails"
                padding: 6
                iconWidth: 20
                iconHeight: 20
                iconSourceWidth: 20
                iconSourceHeight: 20
                source: "qrc:/image/chevron-right.svg"
                tooltipText: qsTr("Show Details")
                onClicked: root.detailsRequested()
            }
            Gui.IconButton {
                id: more
                objectName: "stackMore"
                padding: 6
                iconWidth: 20
                iconHeight: 20
                iconSourceWidth: 20
                iconSourceHeight: 20
                source: "qrc:/image/more.svg"
                tooltipText: qsTr("More")
                onClicked: root.contextMenuRequested(more, 0, more.height)
            }
        }
    }

    ListView {
        id: mediaView
        objectName: "stackMedia"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: Style.spacingLarge; topMargin: 4; bottomMargin: 12 }
        orientation: ListView.Horizontal
        spacing: Style.spacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Qt 6.4 describes no QSortFilterProxyModel to qmllint.
        model: root.viewModel && root.viewModel.stackInitialized ? root.viewModel.mediaList : null // qmllint disable type
        delegate: root.mediaDelegate
        cacheBuffer: 0

        // The tile with the keyboard is kept in view whole; Home and End go to the first and the last tile.
        onActiveFocusChanged: if (activeFocus) positionViewAtIndex(currentIndex, ListView.Contain)
        onCurrentIndexChanged: if (activeFocus) positionViewAtIndex(currentIndex, ListView.Contain)
        // The row is a stop of Tab only at its current tile, and a list given while empty leaves none current. Tab
        // enters the row at its first tile: a tile put before the current one, as a run adds the newest, would
        // otherwise push the current one along to the end of the row.
        onCountChanged: if (count > 0 && (currentIndex < 0 || !activeFocus)) currentIndex = 0
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && count > 0) {
                currentIndex = event.key === Qt.Key_Home ? 0 : count - 1
                event.accepted = true
            }
        }

        // Made only while the row is empty, which few stacks are: it was a good part of what a stack cost to make.
        Gui.BoundLoader {
            anchors.fill: parent
            active: mediaView.count === 0
            sourceComponent: Component {
                Vitrel.ContentPlaceholder {
                    anchors.centerIn: parent
                    // A stack that waits for its turn, or for its cooldown, says so in its header: it is not looking for
                    // anything now, and one line tells its state.
                    busy: !!root.viewModel && (root.viewModel.state === SubscriptionStack.InitState
                                               || root.viewModel.state === SubscriptionStack.ReceivingState)
                    imageSource: "qrc:/image/no-media-placeholder.svg"
                    imageSize: 64
                    text: busy ? qsTr("Looking for media...") : qsTr("Nothing has been downloaded yet")
                }
            }
        }
    }
}
