// Its screens are made only by the window's StackView: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import corvane.application 1.0 as Application
import "." as Views

// The main window's screens, each made anew when it is shown.
QtObject {
    id: screenSet

    required property Views.MainActions actions
    required property Views.Dialogs dialogs
    required property Views.Texts texts

    readonly property Component onboarding: Component {
        Views.Onboarding {
            viewModel: screenSet.actions.viewModel
            onClosed: screenSet.actions.layout.screens.replace(screenSet.mainScreen)
        }
    }

    readonly property Component mainScreen: Component {
        Views.MainScreen {
            actions: screenSet.actions
            dialogs: screenSet.dialogs
            texts: screenSet.texts
            onSingleMediaDetailsRequested: screenSet.actions.pushScreen(screenSet.singleMediaDetails)
            onWatermarkDetailsRequested: screenSet.actions.pushScreen(screenSet.watermarkDetails)
        }
    }

    readonly property Component stackDetails: Component {
        Views.Details {
            viewModel: screenSet.actions.detailsViewModel
            stackList: screenSet.actions.stackListViewModel
            texts: screenSet.texts
            userName: screenSet.actions.loginViewModel ? screenSet.actions.loginViewModel.username : ""
            mediaSortModes: screenSet.actions.mediaSortModes
            onBackRequested: screenSet.actions.popScreen()
            // The stack in the list shows the same filtered media: left on a tab, it would look emptied.
            Controls.StackView.onRemoved: if (viewModel) viewModel.resetFilter()
            onSubscribeToAuthorRequested: author => {
                screenSet.actions.stackListViewModel.addByNameWithDefaultFilter(author, "media-item", true)
                screenSet.actions.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.actions.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-stack-details", true)
                screenSet.actions.showDownloadStartedNotification()
            }
            onShowAuthorFeedRequested: author => screenSet.actions.viewStackWithFeedByAuthor(author)
            onShowAuthorLikedRequested: author => screenSet.actions.viewStackWithLikedByAuthor(author)
            onRemoveWatermarkRequested: (videos, source) => screenSet.actions.deleteWatermarkFromVideo(videos, source)
        }
    }

    readonly property Component singleMediaDetails: Component {
        Views.SingleMediaDetails {
            viewModel: screenSet.actions.singleMediaStackViewModel
            stackList: screenSet.actions.stackListViewModel
            texts: screenSet.texts
            mediaSortModes: screenSet.actions.mediaSortModes
            primaryButtonText: qsTr("Download a Single Video")
            onPrimaryButtonClicked: screenSet.actions.showSingleMediaQuery("single-media-details")
            onBackRequested: screenSet.actions.popScreen()
            onSubscribeToAuthorRequested: author => {
                screenSet.actions.stackListViewModel.addByNameWithDefaultFilter(author, "subscribe-to-author-single-media-stack-details", true)
                screenSet.actions.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.actions.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-single-media-stack-details", true)
                screenSet.actions.showDownloadStartedNotification()
            }
            onShowAuthorFeedRequested: author => screenSet.actions.viewStackWithFeedByAuthor(author)
            onShowAuthorLikedRequested: author => screenSet.actions.viewStackWithLikedByAuthor(author)
            onRemoveWatermarkRequested: (videos, source) => screenSet.actions.deleteWatermarkFromVideo(videos, source)
        }
    }

    readonly property Component watermarkDetails: Component {
        Views.SingleMediaDetails {
            viewModel: screenSet.actions.stackWithoutWatermarkViewModel
            stackList: screenSet.actions.stackListViewModel
            texts: screenSet.texts
            title: qsTr("Videos Without Watermark")
            primaryButtonText: qsTr("Select file")
            primaryButtonIcon: "qrc:/image/folder.svg"
            receivingText: qsTr("Removing")
            receiving: !!screenSet.actions.stackWithoutWatermarkViewModel && screenSet.actions.stackWithoutWatermarkViewModel.isRemoveInProgress
            onPrimaryButtonClicked: screenSet.actions.chooseVideoAndDeleteWatermark("watermark-details-primary-button")
            onBackRequested: screenSet.actions.popScreen()
            onSubscribeToAuthorRequested: author => {
                screenSet.actions.popScreen()
                screenSet.actions.stackListViewModel.addByNameAndType(author, Application.StackType.User, "subscribe-to-author-watermarks-media-stack-details", true)
            }
            onSubscribeToAuthorLikedRequested: author => {
                screenSet.actions.popScreen()
                screenSet.actions.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-watermarks-media-stack-details", true)
            }
            onShowAuthorFeedRequested: author => screenSet.actions.viewStackWithFeedByAuthor(author)
            onShowAuthorLikedRequested: author => screenSet.actions.viewStackWithLikedByAuthor(author)
            onRemoveWatermarkRequested: (videos, source) => screenSet.actions.deleteWatermarkFromVideo(videos, source)
        }
    }
}
