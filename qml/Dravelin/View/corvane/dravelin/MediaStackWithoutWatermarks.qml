// Its menu is made only here, by createObject: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The copies from which the watermark has been removed. Its busy indicator stops the removals.
SubscriptionDownloader.SingleMediaStack {
    id: root

    // The stack as the watermark-free copies' that it is, by which this view reads what only that kind has.
    readonly property Application.MediaStackWithoutWatermarks mediaStack: viewModel as Application.MediaStackWithoutWatermarks

    signal removeAllRequested()

    objectName: "watermarkFreeStack"
    stackName: qsTr("Videos Without Watermark")
    thumbnailWidth: 24
    iconSource: "qrc:/image/watermark.svg"
    busy: !!mediaStack && mediaStack.isRemoveInProgress
    busyStoppable: true
    onStopRequested: mediaStack.stop()

    onContextMenuRequested: (item, x, y) => menuComponent.createObject(root).popup(item, x, y)

    Component {
        id: menuComponent

        Views.StackMenu {
            // Named for the screen reader by what it acts on.
            title: root.Accessible.name
            place: Views.StackMenu.FixedTile
            viewModel: root.viewModel
            clearText: qsTr("Remove All Videos Without Watermark")
            clearEnabled: root.count > 0
            onDetailsRequested: root.detailsRequested()
            onClearRequested: root.removeAllRequested()
        }
    }
}
