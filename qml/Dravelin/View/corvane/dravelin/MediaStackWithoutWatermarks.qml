// Its menu is made only here, by createObject: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader

// The copies from which the watermark has been removed. Its busy indicator stops the removals.
SubscriptionDownloader.SingleMediaStack {
    id: root

    signal removeAllRequested()

    objectName: "watermarkFreeStack"
    stackName: qsTr("Videos Without Watermark")
    thumbnailWidth: 24
    iconSource: "qrc:/image/watermark.svg"
    busy: !!viewModel && viewModel.isRemoveInProgress
    busyStoppable: true
    onStopRequested: viewModel.stop()

    onContextMenuRequested: (item, x, y) => {
        const menu = menuComponent.createObject(root)
        menu.closed.connect(() => menu.destroy())
        menu.popup(item, x, y)
    }

    Component {
        id: menuComponent

        Vitrel.Menu {
            // Named for the screen reader by what it acts on.
            title: root.Accessible.name

            Vitrel.MenuItem { text: qsTr("Show Details"); onTriggered: root.detailsRequested() }
            Vitrel.MenuItem { text: qsTr("Show in Folder"); onTriggered: root.viewModel.show() }
            Vitrel.MenuSeparator {}
            Vitrel.MenuItem {
                text: qsTr("Remove All Videos Without Watermark")
                enabled: root.count > 0
                onTriggered: root.removeAllRequested()
            }
        }
    }
}
