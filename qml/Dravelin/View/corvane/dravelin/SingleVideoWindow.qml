// Its preview is made only by the window's modal layer, from the component itself.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The single-video download window: it opens when a link starts to download, as soon as no other dialog is open.
Item {
    id: previewWindow

    required property Views.MainActions actions
    readonly property var dialogLoader: actions.layout.dialogLoader
    readonly property bool shown: dialogLoader.active && dialogLoader.sourceComponent === previewComponent
    property bool pending: false

    visible: false

    function show() {
        if (shown)
            return
        if (previewWindow.dialogLoader.active) {
            pending = true
            return
        }
        pending = false
        previewWindow.dialogLoader.showDialog(previewComponent, canClose)
    }

    function canClose(reason) {
        if (reason !== Gui.ModalDialog.BackgroundReason)
            return true
        previewWindow.actions.question(qsTr("Are you sure you want to close this window?"),
                      qsTr("You won’t be able to open it again until the previous download is completed."),
                      [{ text: qsTr("Close"), role: "accept", action: () => previewWindow.dialogLoader.closeDialog() },
                       { text: qsTr("Cancel"), role: "reject" }])
        return false
    }

    Connections {
        target: previewWindow.actions.singleMediaStackViewModel
        function onStateChanged() {
            if (previewWindow.actions.singleMediaStackViewModel.state === Application.SingleMediaStackViewModel.InfoReceivingState)
                previewWindow.show()
        }
    }
    Connections {
        target: previewWindow.dialogLoader
        // The loader hands its content back only after it has closed.
        function onActiveChanged() { if (!previewWindow.dialogLoader.active && previewWindow.pending) Qt.callLater(previewWindow.show) }
    }

    Component {
        id: previewComponent

        SubscriptionDownloader.MediaItemPreview {
            id: preview

            readonly property Application.SingleMediaStackViewModel stack: previewWindow.actions.singleMediaStackViewModel
            readonly property Application.MediaItemViewModel currentItem: stack ? stack.currentMediaItem : null

            objectName: "singleMediaPreview"
            title: qsTr("Single Video Download")
            thumbnailWidth: 300
            item: currentItem
            previewState: {
                if (!stack)
                    return SubscriptionDownloader.MediaItemPreview.LoadingState
                switch (stack.state) {
                case Application.SingleMediaStackViewModel.InfoReceivingState: return SubscriptionDownloader.MediaItemPreview.InfoReceivingState
                case Application.SingleMediaStackViewModel.LoadingState: return SubscriptionDownloader.MediaItemPreview.LoadingState
                case Application.SingleMediaStackViewModel.ErrorState: return SubscriptionDownloader.MediaItemPreview.ErrorState
                default: return SubscriptionDownloader.MediaItemPreview.DoneState
                }
            }
            errorTitle: stack ? stack.errorTitle : ""
            errorDescription: stack ? stack.errorDescription : ""
            retryAvailable: !!stack && stack.tryAgainAvailable
            onRetryRequested: stack.redownloadLastOne()
            Component.onDestruction: if (stack) stack.cancelDownload()

            Vitrel.Button {
                objectName: "previewShowInFolder"
                width: parent.width
                primary: true
                focus: true
                ringWithTheKeyboard: true
                iconSource: "qrc:/image/folder.svg"
                text: qsTr("Show in Folder")
                onClicked: preview.currentItem.show()
            }
            Vitrel.Button {
                objectName: "previewRemoveWatermark"
                width: parent.width
                iconSource: "qrc:/image/watermark.svg"
                text: qsTr("Remove Watermark")
                onClicked: {
                    previewWindow.actions.deleteWatermarkFromVideo(preview.currentItem.filePath, "single-media-preview")
                    previewWindow.dialogLoader.closeDialog()
                }
            }
            Vitrel.Button {
                objectName: "previewDownloadAccount"
                width: parent.width
                visible: !!preview.currentItem && preview.currentItem.author !== ""
                iconSource: "qrc:/image/user.svg"
                text: qsTr("Download the Account")
                onClicked: {
                    previewWindow.actions.stackListViewModel.addByNameWithDefaultFilter(preview.currentItem.author, "subscribe-to-author-single-media-popup", true)
                    previewWindow.dialogLoader.closeDialog()
                }
            }
        }
    }
}
