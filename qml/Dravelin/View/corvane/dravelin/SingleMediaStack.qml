// Its menu is made only here, by createObject: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application

// The posts downloaded one by one by their links.
SubscriptionDownloader.SingleMediaStack {
    id: root

    signal removeAllRequested()

    objectName: "singleMediaStack"
    stackName: qsTr("Single Videos")
    thumbnailWidth: 24
    iconSource: "qrc:/image/video.svg"
    busy: !!viewModel && (viewModel.state === Application.SingleMediaStackViewModel.InfoReceivingState
                          || viewModel.state === Application.SingleMediaStackViewModel.LoadingState)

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
                text: qsTr("Remove All Single Videos")
                enabled: root.count > 0
                onTriggered: root.removeAllRequested()
            }
        }
    }
}
