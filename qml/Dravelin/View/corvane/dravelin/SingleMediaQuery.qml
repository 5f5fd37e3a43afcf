import QtQuick
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader

// The link input of a single video.
SubscriptionDownloader.SingleMediaQuery {
    id: root

    property var viewModel: null

    objectName: "singleMediaQuery"
    title: qsTr("Download a Single Video")
    placeholderText: qsTr("Paste the video URL here")
    errorText: qsTr("Invalid link type. Make sure you enter the link that leads to a TikTok video")
    validate: link => !!viewModel && viewModel.validateSingleMediaUrl(link)

    // The input closes first: it shares the preview's place, and its closing would cancel the download.
    onDownloadRequested: link => {
        closeRequested(1)
        viewModel.addBySingleMediaUrl(link, "single media query")
    }
}
