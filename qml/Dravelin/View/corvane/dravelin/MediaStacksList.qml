// Its parts are made only by the stack's views and by createObject, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel.singletones 1.0
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The subscriptions, under tabs by kind, with the single videos and the watermark-free videos above them.
SubscriptionDownloader.MediaStacksList {
    id: root

    property Application.LoginViewModel loginViewModel: null
    required property Views.Texts texts
    readonly property bool loggedIn: !!loginViewModel && loginViewModel.state === Application.AuthState.LoggedInState
    property bool errorPopupOpen: false

    signal detailsRequested(var stack)
    signal singleMediaDetailsRequested()
    signal watermarkDetailsRequested()
    signal accountTabRequested()
    signal removeWatermarkRequested(var videos, string source)
    signal settingsAgainRequested(var stack)
    signal showAuthorFeedRequested(string author)
    signal showAuthorLikedRequested(string author)
    signal removeAllSingleVideosRequested()
    signal removeAllVideosWithoutWatermarkRequested()

    function showErrorPopup(stack) {
        let primary = null
        switch (root.texts.outcomeAction(stack.outcome)) {
        case Application.MediaStackViewModel.LogInAction:
            primary = { text: qsTr("Log In"), role: "accept", action: () => root.accountTabRequested() }
            break
        case Application.MediaStackViewModel.SetAgainAction:
            primary = { text: qsTr("Set Again"), role: "accept", action: () => root.settingsAgainRequested(stack) }
            break
        case Application.MediaStackViewModel.DownloadMoreAction:
            primary = { text: stack.downloadMoreText, role: "accept", action: () => stack.downloadNext() }
            break
        }
        const buttons = primary ? [primary] : []
        if (stack.downloadAllAvailable)
            buttons.push({ text: qsTr("Download All"), role: "info", action: () => stack.downloadAll() })
        buttons.push({ text: qsTr("Close"), role: "reject" })
        const reason = root.texts.stackErrorDescription(stack)
        errorPopupOpen = true
        MessageBox.show({ title: stack.title, text: stack.limited ? reason + "\n\n" + root.texts.stackLimitDetails(stack) : reason,
                          buttons, icon: "warning" })
    }

    objectName: "mediaStacksList"
    tabs: [
        { title: qsTr("All"), mode: Application.StackListFilter.All, name: "All" },
        { title: qsTr("Users"), mode: Application.StackListFilter.Users, name: "Users" },
        { title: qsTr("Hashtags"), mode: Application.StackListFilter.Hashtags, name: "Hashtags" },
        { title: qsTr("Music"), mode: Application.StackListFilter.Music, name: "Music" }
    ]
    currentMode: root.filter ? root.filter.filterMode : Application.StackListFilter.All
    onModeChosen: mode => { if (root.filter) root.filter.filterMode = mode }
    emptyText: qsTr("No subscription matches in the selected category")
    emptyImage: "qrc:/image/details-content-placeholder.svg"
    scrollingEnabled: !(errorPopupOpen && MessageBox.opened)

    Connections {
        target: root.viewModel
        function onViewStackRequested(index) { root.positionAt(index) }
    }

    fixedStacks: Component {
        Row {
            spacing: Style.spacingLarge

            Views.MediaStackWithoutWatermarks {
                width: (parent.width - Style.spacingLarge) / 2
                viewModel: root.viewModel ? root.viewModel.stackWithoutWatermarkViewModel : null
                onDetailsRequested: root.watermarkDetailsRequested()
                onRemoveAllRequested: root.removeAllVideosWithoutWatermarkRequested()
            }
            Views.SingleMediaStack {
                width: (parent.width - Style.spacingLarge) / 2
                viewModel: root.viewModel ? root.viewModel.singleMediaStackViewModel : null
                onDetailsRequested: root.singleMediaDetailsRequested()
                onRemoveAllRequested: root.removeAllSingleVideosRequested()
            }
        }
    }

    stackDelegate: Component {
        Views.MediaStack {
            id: stack

            // The stack of the row, which the list's model holds in its role "object".
            required property SubscriptionDownloader.SubscriptionStack object
            required property int index

            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            objectName: "mediaStack"
            viewModel: object
            stackList: root.viewModel
            texts: root.texts
            loggedIn: root.loggedIn
            reorderEnabled: root.reorderEnabled
            onDetailsRequested: root.detailsRequested(viewModel)
            onErrorPopupRequested: root.showErrorPopup(viewModel)
            onSubscribeToAuthorRequested: author => {
                root.viewModel.addByNameWithDefaultFilter(author, "media-item", true)
            }
            onSubscribeToAuthorLikedRequested: author => {
                root.viewModel.addLikedByName(author, "subscribe-to-liked-author-stack-list", true)
            }
            onRemoveWatermarkRequested: (path, source) => root.removeWatermarkRequested([path], source)
            onShowAuthorFeedRequested: author => root.showAuthorFeedRequested(author)
            onShowAuthorLikedRequested: author => root.showAuthorLikedRequested(author)
            // Where the stack stood, which its index no longer tells once it has been removed.
            property int lastIndex: index
            onIndexChanged: if (index >= 0) lastIndex = index
            // Once the list has moved the stacks below into its place.
            ListView.onRemove: if (activeFocus) Qt.callLater(root.handOnKeyboard, lastIndex)

            // Dragging the stack by its header moves it in the user's own order; below it, a drag scrolls.
            Item {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 64
                // Under the header's buttons, which take their clicks first.
                z: -1

                DragHandler {
                    id: drag

                    property int targetIndex: -1

                    enabled: root.reorderEnabled
                    target: null
                    xAxis.enabled: false
                    onActiveChanged: {
                        if (active) {
                            targetIndex = stack.index
                            return
                        }
                        if (targetIndex >= 0 && targetIndex !== stack.index)
                            root.viewModel.swapVisualIndexes(stack.index, targetIndex)
                        targetIndex = -1
                    }
                    onTranslationChanged: {
                        const list = root.listView
                        const point = stack.mapToItem(list.contentItem, stack.width / 2, 32 + translation.y)
                        const index = list.indexAt(point.x, point.y)
                        if (index >= 0)
                            targetIndex = index
                    }
                }
            }
        }
    }

    Connections {
        target: MessageBox
        function onOpenedChanged() { if (!MessageBox.opened) root.errorPopupOpen = false }
    }
}
