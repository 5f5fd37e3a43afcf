// Its menu is made only here, by createObject: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The posts downloaded one by one by their links.
SubscriptionDownloader.SingleMediaStack {
    id: root

    // The members of this kind of stack beyond every stack's, untyped: the views' tests give a stack of every
    // stack's class but not of this kind's.
    readonly property var ownStack: viewModel

    signal removeAllRequested()

    objectName: "singleMediaStack"
    stackName: qsTr("Single Videos")
    thumbnailWidth: 24
    iconSource: "qrc:/image/video.svg"
    busy: !!ownStack && (ownStack.state === Application.SingleMediaStackViewModel.InfoReceivingState
                         || ownStack.state === Application.SingleMediaStackViewModel.LoadingState)

    onContextMenuRequested: (item, x, y) => menuComponent.createObject(root).popup(item, x, y)

    Component {
        id: menuComponent

        Views.StackMenu {
            // Named for the screen reader by what it acts on.
            title: root.Accessible.name
            place: Views.StackMenu.FixedTile
            viewModel: root.viewModel
            clearText: qsTr("Remove All Single Videos")
            clearEnabled: root.count > 0
            onDetailsRequested: root.detailsRequested()
            onClearRequested: root.removeAllRequested()
        }
    }
}
