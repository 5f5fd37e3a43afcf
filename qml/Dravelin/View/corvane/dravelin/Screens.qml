import QtQuick
import QtQuick.Controls as Controls
import corvane.application 1.0 as Application
import "." as Views

// The main window's screens, each made anew when it is shown.
QtObject {
    id: screenSet

    required property var main
    required property var dialogs

    readonly property Component onboarding: Component {
        Views.Onboarding {
            viewModel: screenSet.main.viewModel
            onClosed: screenSet.main.screens.replace(screenSet.mainScreen)
        }
    }

    readonly property Component mainScreen: Component {
        Views.MainScreen { main: screenSet.main; dialogs: screenSet.dialogs; detailsScreens: screenSet }
    }

    readonly property Component stackDetails: Component {
        Views.Details {
            viewModel: screenSet.main.detailsViewModel
            userName: screenSet.main.loginViewModel ? screenSet.main.loginViewModel.username : ""
            mediaSortModes: screenSet.main.mediaSortModes
            onBackRequested: screenSet.main.popScreen()
            // The stack in the list shows the same filtered media: left on a tab, it would look emptied.
            Controls.StackView.onRemoved: if (viewModel) viewModel.resetFilter()
            onSubscribeToAuthorRequested: author => {
                screenSet.main.stackListViewModel.addByNameWithDefaultFilter(author, "media-item", true)
                screenSet.main.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.main.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-stack-details", true)
                screenSet.main.showDownloadStartedNotification()
            }
            onRemoveWatermarkRequested: (videos, source) => screenSet.main.deleteWatermarkFromVideo(videos, source)
        }
    }

    readonly property Component singleMediaDetails: Component {
        Views.SingleMediaDetails {
            viewModel: screenSet.main.singleMediaStackViewModel
            mediaSortModes: screenSet.main.mediaSortModes
            primaryButtonText: qsTr("Download a Single Video")
            onPrimaryButtonClicked: screenSet.main.showSingleMediaQuery("single-media-details")
            onBackRequested: screenSet.main.popScreen()
            onSubscribeToAuthorRequested: author => {
                screenSet.main.stackListViewModel.addByNameWithDefaultFilter(author, "subscribe-to-author-single-media-stack-details", true)
                screenSet.main.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.main.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-single-media-stack-details", true)
                screenSet.main.showDownloadStartedNotification()
            }
            onRemoveWatermarkRequested: (videos, source) => screenSet.main.deleteWatermarkFromVideo(videos, source)
        }
    }

    readonly property Component watermarkDetails: Component {
        Views.SingleMediaDetails {
            viewModel: screenSet.main.stackWithoutWatermarkViewModel
            title: qsTr("Videos Without Watermark")
            primaryButtonText: qsTr("Select file")
            primaryButtonIcon: "qrc:/image/folder.svg"
            receivingText: qsTr("Removing")
            receiving: !!screenSet.main.stackWithoutWatermarkViewModel && screenSet.main.stackWithoutWatermarkViewModel.isRemoveInProgress
            onPrimaryButtonClicked: screenSet.main.chooseVideoAndDeleteWatermark("watermark-details-primary-button")
            onBackRequested: screenSet.main.popScreen()
            onSubscribeToAuthorRequested: author => {
                screenSet.main.popScreen()
                screenSet.main.stackListViewModel.addByNameAndType(author, Application.StackType.User, "subscribe-to-author-watermarks-media-stack-details", true)
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.main.popScreen()
                screenSet.main.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-watermarks-media-stack-details", true)
            }
            onRemoveWatermarkRequested: (videos, source) => screenSet.main.deleteWatermarkFromVideo(videos, source)
        }
    }
}
