// Its parts are made only by the stack's views and by createObject, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// One subscription in the list: its counts, its covers and its menu.
SubscriptionDownloader.MediaStack {
    id: root

    property bool reorderEnabled: false
    // The list of stacks, which tells whether a tile's author has a stack of its own.
    property var stackList: null
    property Views.Texts texts: null
    // The stack as the account's, the hashtag's or the track's that it is, by which this view reads what only that
    // kind has: the library's view reads what every subscription has of `viewModel`.
    readonly property Application.MediaStackViewModel mediaStack: viewModel as Application.MediaStackViewModel

    signal subscribeToAuthorRequested(string author)
    signal subscribeToAuthorLikedRequested(string author)
    signal removeWatermarkRequested(string path, string source)
    signal showAuthorFeedRequested(string author)
    signal showAuthorLikedRequested(string author)

    readonly property string stackTitle: viewModel ? viewModel.title : ""
    readonly property bool isUser: !!mediaStack && mediaStack.stackType === Application.StackType.User

    // The open menu, if any.
    property var menu: null

    function openMenu(item, x, y) {
        root.menu = menuComponent.createObject(root)
        root.menu.popup(item, x, y)
    }

    // The list puts a stack that scrolls out of view aside, to show another one in it later: its menu, which would act
    // on that one, closes, and the keyboard that it had stays with the list, as when a stack is deleted.
    ListView.onPooled: {
        if (menu)
            menu.close()
        const focused = root.Window.activeFocusItem
        if (!Gui.Focus.contains(root, focused))
            return
        // What holds the keyboard for the list: the stack, one of its buttons, or the row whose tile has it.
        let holder = focused
        for (let item = focused.parent; Gui.Focus.contains(root, item); item = item.parent) {
            if (item.focus)
                holder = item
        }
        holder.focus = false
    }

    // One expression: Qt 6.4's qmllint checks no block that declares a variable.
    countDetails: !mediaStack ? [] : [
        mediaStack.containFeedFilter() ? qsTr("Feed: %1").arg(Base.Transform.countText(mediaStack.feedCount)) : "",
        mediaStack.containLikedFilter() ? qsTr("Liked: %1").arg(Base.Transform.countText(mediaStack.likedCount)) : "",
        mediaStack.containFavoritesFilter() ? qsTr("Favorites: %1").arg(Base.Transform.countText(mediaStack.favoritesCount)) : ""
    // Qt 6.4 describes a list of values as a QVariantList, without the methods of JavaScript's arrays.
    ].filter(line => line !== "") // qmllint disable type
    failureText: texts ? texts.stackErrorDescription(mediaStack) : ""
    paused: !!mediaStack && mediaStack.paused

    typeIcon: Component {
        Views.StackType {
            stackType: root.mediaStack ? root.mediaStack.stackType : -1
            avatar: root.viewModel ? root.viewModel.profilePic : ""
            onClicked: root.detailsRequested()
        }
    }

    mediaDelegate: Component {
        Views.MediaItem {
            id: tile

            required property var model
            viewModel: model.object
            stackList: root.stackList
            // The row is one stop of Tab, at its current tile; Left and Right move from there.
            tabStop: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = model.index
            stackName: root.stackTitle
            // The list of this kind of stack is the application's filter, which every stack's class names by its base.
            sortMode: root.mediaStack && root.mediaStack.mediaList ? (root.mediaStack.mediaList as Application.MediaFilter).sortMode : -1
            // The stack itself first: a stack that lets go of its view model may not have worked out `isUser` again yet.
            inAuthorFeedStack: !!root.mediaStack && root.isUser && author === root.mediaStack.name && root.mediaStack.containFeedFilter()
            inAuthorLikedStack: !!root.mediaStack && root.isUser && author === root.mediaStack.name && root.mediaStack.containLikedFilter()
            onRemoveWatermarkRequested: path => root.removeWatermarkRequested(path, "media-item")
            onSubscribeToAuthorRequested: author => root.subscribeToAuthorRequested(author)
            onSubscribeToAuthorLikedRequested: author => root.subscribeToAuthorLikedRequested(author)
            onShowAuthorFeedRequested: author => root.showAuthorFeedRequested(author)
            onShowAuthorLikedRequested: author => root.showAuthorLikedRequested(author)

            // A new tile appears softly. On the tile itself: an add transition of the list that is interrupted
            // by the next item would leave the tile transparent.
            opacity: 0
            Component.onCompleted: appear.start()

            SequentialAnimation {
                id: appear
                PauseAnimation { duration: 100 }
                ParallelAnimation {
                    NumberAnimation { target: tile; property: "scale"; from: 0.95; to: 1; duration: 150 }
                    NumberAnimation { target: tile; property: "opacity"; from: 0.75; to: 1; duration: 150 }
                }
            }
        }
    }

    onContextMenuRequested: (item, x, y) => openMenu(item, x, y)

    Component {
        id: menuComponent

        Views.StackMenu {
            objectName: "stackMenu"
            // Named for the screen reader by the stack that it acts on.
            title: root.Accessible.name
            place: Views.StackMenu.SubscriptionTile
            viewModel: root.viewModel
            reorderEnabled: root.reorderEnabled
            onDetailsRequested: root.detailsRequested()
        }
    }
}
