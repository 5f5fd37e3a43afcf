// Its menu is made only here, by createObject: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The posts downloaded one by one by their links.
SubscriptionDownloader.SingleMediaStack {
    id: root

    // The stack as the single videos' that it is, by which this view reads what only that kind has.
    readonly property Application.SingleMediaStackViewModel mediaStack: viewModel as Application.SingleMediaStackViewModel

    signal removeAllRequested()

    objectName: "singleMediaStack"
    stackName: qsTr("Single Videos")
    thumbnailWidth: 24
    iconSource: "qrc:/image/video.svg"
    busy: !!mediaStack && (mediaStack.state === Application.SingleMediaStackViewModel.InfoReceivingState
                           || mediaStack.state === Application.SingleMediaStackViewModel.LoadingState)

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
