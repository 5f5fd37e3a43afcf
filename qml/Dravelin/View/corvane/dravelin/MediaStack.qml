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
    // The members of an account's, a hashtag's or a track's stack beyond every subscription's, untyped: the views'
    // tests give a stack of the subscriptions' class but not of this kind's.
    readonly property var ownStack: viewModel

    signal subscribeToAuthorRequested(string author)
    signal subscribeToAuthorLikedRequested(string author)
    signal removeWatermarkRequested(string path, string source)
    signal showAuthorFeedRequested(string author)
    signal showAuthorLikedRequested(string author)

    readonly property string stackTitle: viewModel ? viewModel.title : ""
    readonly property bool isUser: !!viewModel && ownStack.stackType === Application.StackType.User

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

    countDetails: {
        if (!viewModel)
            return []
        const lines = []
        if (ownStack.containFeedFilter())
            lines.push(qsTr("Feed: %1").arg(Base.Transform.countText(ownStack.feedCount)))
        if (ownStack.containLikedFilter())
            lines.push(qsTr("Liked: %1").arg(Base.Transform.countText(ownStack.likedCount)))
        if (ownStack.containFavoritesFilter())
            lines.push(qsTr("Favorites: %1").arg(Base.Transform.countText(ownStack.favoritesCount)))
        return lines
    }
    failureText: texts ? texts.stackErrorDescription(viewModel) : ""

    typeIcon: Component {
        Views.StackType {
            stackType: root.viewModel ? root.ownStack.stackType : -1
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
            sortMode: root.ownStack && root.ownStack.mediaList ? root.ownStack.mediaList.sortMode : -1
            // The stack's view model itself first: a stack that lets go of it may not have worked out `isUser` again yet.
            inAuthorFeedStack: !!root.viewModel && root.isUser && root.ownStack.containFeedFilter() && author === root.viewModel.name
            inAuthorLikedStack: !!root.viewModel && root.isUser && root.ownStack.containLikedFilter() && author === root.viewModel.name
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
