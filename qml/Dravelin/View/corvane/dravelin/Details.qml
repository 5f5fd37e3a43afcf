// Its parts are made only by the stack's views and by createObject, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
// The value type of a stack's outcome, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0
import "." as Views

// All media of one stack, by content and in the chosen order.
SubscriptionDownloader.Details {
    id: root

    property string userName
    // The media sort choices of the main window: { title, value }.
    property var mediaSortModes: []
    // The subscription stack's own parts: off for single videos and watermark-free copies.
    property bool subscriptionStack: true
    property string mediaSource: "media-item"
    // The list of stacks, which tells whether a tile's author has a stack of its own.
    property var stackList: null
    property Views.Texts texts: null

    signal subscribeToAuthorRequested(string author)
    signal subscribeToAuthorLikedRequested(string author)
    signal showAuthorFeedRequested(string author)
    signal showAuthorLikedRequested(string author)
    signal removeWatermarkRequested(var videos, string source)

    // The stack as the account's, the hashtag's or the track's that it is, by which the details read what only that
    // kind has: null for the single videos and the watermark-free copies.
    readonly property Application.MediaStackViewModel mediaStack: viewModel as Application.MediaStackViewModel
    // The items as every stack of this application sorts and filters them.
    readonly property Application.MediaFilter itemFilter: mediaFilter as Application.MediaFilter
    readonly property bool isUser: subscriptionStack && !!mediaStack && mediaStack.stackType === Application.StackType.User
    // Read here, outside the blocks of the tabs and of the empty grid, which Qt 6.4's qmllint does not check.
    readonly property bool hasFavorites: isUser && mediaStack.containFavoritesFilter()
    readonly property bool shownContentHidden: !!mediaStack && hidesShownContent(mediaStack.outcome)
    readonly property int contentMode: itemFilter ? itemFilter.contentFilterMode : Application.MediaFilter.All

    // Whether the stack's error hides the items of the content shown, such as an account's private liked posts.
    function hidesShownContent(outcome: stackOutcome): bool {
        return outcome.hiddenContent === contentMode
    }

    objectName: "details"
    showUpdateStatus: subscriptionStack
    failureText: texts && showUpdateStatus ? texts.stackErrorDescription(mediaStack) : ""
    paused: !!mediaStack && mediaStack.paused
    subtitle: {
        // The number itself, as "1,051 items": a count of one's own files is read exactly. A subscription counts its
        // posts, as its stack does: not its avatar, and a photo post once.
        if (subscriptionStack)
            return qsTr("%Ln post(s)", "", mediaStack ? mediaStack.postCount : 0)
        return qsTr("%Ln item(s)", "", viewModel ? viewModel.mediaCount : 0)
    }
    typeIcon: subscriptionStack ? stackIcon : null
    sortModes: mediaSortModes
    sortOrders: mediaSortModes.length > 0 ? [{ title: qsTr("Newest First"), value: Qt.DescendingOrder },
                                             { title: qsTr("Oldest First"), value: Qt.AscendingOrder }] : []
    tabs: {
        if (!isUser)
            return []
        const tabs = [
            { title: qsTr("All"), mode: Application.MediaFilter.All, name: "All" },
            { title: qsTr("Avatar"), mode: Application.MediaFilter.Avatar, name: "Avatar" },
            { title: qsTr("Feed"), mode: Application.MediaFilter.Videos, name: "Feed" },
            { title: qsTr("Liked"), mode: Application.MediaFilter.Liked, name: "Liked" }
        ]
        if (hasFavorites)
            tabs.push({ title: qsTr("Favorites"), mode: Application.MediaFilter.Favorites, name: "Favorites" })
        return tabs
    }
    emptyContent: {
        if (!mediaStack || !subscriptionStack)
            return null
        if (shownContentHidden && contentMode === Application.MediaFilter.Liked)
            return { image: "qrc:/image/liked-content-hidden-placeholder.svg", text: qsTr("This account’s liked posts aren’t publicly available") }
        if (shownContentHidden && contentMode === Application.MediaFilter.Favorites)
            return { image: "qrc:/image/favorites-content-hidden-placeholder.svg", text: qsTr("This account’s Favorites aren’t available") }
        if (contentMode === Application.MediaFilter.Liked)
            return { image: "qrc:/image/no-liked-content-placeholder.svg", text: qsTr("This account doesn’t have any liked posts") }
        if (contentMode === Application.MediaFilter.Favorites)
            return { image: "qrc:/image/no-favorites-content-placeholder.svg", text: qsTr("Your account doesn’t have any favorite posts") }
        return null
    }

    headerActions: subscriptionStack ? stackActions : null

    onContextMenuRequested: (item, x, y) => menuComponent.createObject(root).popup(item, x, y)

    mediaDelegate: Component {
        // A scope, so that the grid's focus on its current cell reaches the tile.
        FocusScope {
            id: cell

            required property var model
            width: root.cellWidth
            height: root.cellHeight
            onActiveFocusChanged: if (activeFocus) GridView.view.currentIndex = model.index

            Views.MediaItem {
                anchors.centerIn: parent
                focus: true
                // The grid is one stop of Tab, at its current tile; the arrows move from there.
                tabStop: cell.GridView.isCurrentItem
                width: root.cellWidth - Style.spacing
                height: root.cellHeight - Style.spacing
                viewModel: cell.model.object
                stackList: root.stackList
                stackName: root.title
                sortMode: root.itemFilter ? root.itemFilter.sortMode : -1
                // As on a stack: the stack itself first.
                inAuthorFeedStack: !!root.mediaStack && root.isUser && author === root.mediaStack.name && root.mediaStack.containFeedFilter()
                inAuthorLikedStack: !!root.mediaStack && root.isUser && author === root.mediaStack.name && root.mediaStack.containLikedFilter()
                onRemoveWatermarkRequested: path => root.removeWatermarkRequested([path], root.mediaSource)
                onSubscribeToAuthorRequested: author => root.subscribeToAuthorRequested(author)
                onSubscribeToAuthorLikedRequested: author => root.subscribeToAuthorLikedRequested(author)
                onShowAuthorFeedRequested: author => root.showAuthorFeedRequested(author)
                onShowAuthorLikedRequested: author => root.showAuthorLikedRequested(author)
            }
        }
    }

    Component {
        id: stackIcon

        Views.StackType {
            stackType: root.mediaStack ? root.mediaStack.stackType : -1
            avatar: root.mediaStack ? root.mediaStack.profilePic : ""
            enabled: false
        }
    }

    Component {
        id: stackActions

        Row {
            spacing: Style.spacing

            Vitrel.Button {
                objectName: "detailsDownloadNext"
                visible: !!root.mediaStack && root.mediaStack.limited
                text: root.mediaStack ? root.mediaStack.downloadMoreText : ""
                onClicked: root.mediaStack.downloadNext()
            }
            Vitrel.Button {
                objectName: "detailsDownloadAll"
                visible: !!root.mediaStack && root.mediaStack.limited
                enabled: !!root.mediaStack && root.mediaStack.downloadAllAvailable
                primary: true
                text: qsTr("Download All")
                onClicked: root.mediaStack.downloadAll()
            }
            SubscriptionDownloader.UpdateButton { viewModel: root.mediaStack; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    Component {
        id: menuComponent

        Views.StackMenu {
            // Named for the screen reader by what it acts on.
            title: root.title
            place: root.subscriptionStack ? Views.StackMenu.SubscriptionDetails : Views.StackMenu.FixedDetails
            viewModel: root.viewModel
        }
    }
}
