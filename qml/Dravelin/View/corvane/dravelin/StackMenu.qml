pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader

// The menu of a stack, wherever the stack is shown: every entry that acts on a stack is written here once, and each
// view says only where it opens the menu. It goes away once it closes, so that a view makes one at each opening.
Vitrel.Menu {
    id: root

    // Where the menu is opened from, which sets its entries.
    enum Place {
        SubscriptionTile, // a subscription in the list of stacks
        FixedTile, // the single videos or the watermark-free copies in the list of stacks
        SubscriptionDetails, // a subscription's details
        FixedDetails // the details of the single videos or of the watermark-free copies
    }

    required property int place
    // The stack's view model, of any kind.
    required property SubscriptionDownloader.MediaStackBase viewModel
    // The same stack as a subscription's, on which the subscription's entries call what only a subscription has.
    readonly property SubscriptionDownloader.SubscriptionStack subscriptionStack: viewModel as SubscriptionDownloader.SubscriptionStack
    // Whether the list offers to move a subscription up or down.
    property bool reorderEnabled: false
    // A fixed stack's removal of all that it holds, such as "Remove All Single Videos".
    property string clearText
    property bool clearEnabled: false

    signal detailsRequested()
    signal clearRequested()

    readonly property bool inList: place === StackMenu.SubscriptionTile || place === StackMenu.FixedTile
    readonly property bool subscription: place === StackMenu.SubscriptionTile || place === StackMenu.SubscriptionDetails

    onClosed: destroy()
    // A submenu has no visibility of its own: only a subscription's tile has More.
    Component.onCompleted: {
        if (place !== StackMenu.SubscriptionTile)
            removeMenu(more)
    }

    Vitrel.MenuItem { visible: root.inList; text: qsTr("Show Details"); onTriggered: root.detailsRequested() }
    Vitrel.MenuSeparator { visible: root.place === StackMenu.SubscriptionTile }
    Vitrel.MenuItem { text: qsTr("Show in Folder"); onTriggered: root.viewModel.show() }
    Vitrel.MenuItem { visible: root.subscription; text: qsTr("Show on TikTok"); onTriggered: root.subscriptionStack.showInBrowser() }
    Vitrel.MenuSeparator { visible: root.subscription }
    Vitrel.MenuItem {
        visible: root.place === StackMenu.SubscriptionDetails
        text: qsTr("Copy Link")
        onTriggered: root.subscriptionStack.copyUrl()
    }
    Vitrel.Menu {
        id: more

        title: qsTr("More")

        Vitrel.MenuItem { text: qsTr("Copy Link"); onTriggered: root.subscriptionStack.copyUrl() }
        Vitrel.MenuSeparator { visible: root.reorderEnabled }
        Vitrel.MenuItem {
            objectName: "stackUp"
            visible: root.reorderEnabled
            text: qsTr("Up the List")
            onTriggered: root.subscriptionStack.moveStack(SubscriptionDownloader.SubscriptionStack.Top)
        }
        Vitrel.MenuItem {
            objectName: "stackDown"
            visible: root.reorderEnabled
            text: qsTr("Down the List")
            onTriggered: root.subscriptionStack.moveStack(SubscriptionDownloader.SubscriptionStack.Bottom)
        }
    }
    Vitrel.MenuSeparator { visible: root.place === StackMenu.SubscriptionTile || root.place === StackMenu.FixedTile }
    Vitrel.MenuItem {
        objectName: "stackRemove"
        visible: root.place === StackMenu.SubscriptionTile
        text: qsTr("Remove")
        onTriggered: root.subscriptionStack.remove(false)
    }
    Vitrel.MenuItem {
        visible: root.place === StackMenu.FixedTile
        text: root.clearText
        enabled: root.clearEnabled
        onTriggered: root.clearRequested()
    }
}
