// Its dialogs are made only by the window's modal layer, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.base 1.0 as Base
import "." as Views

// The main window's dialogs, each made anew when it opens.
QtObject {
    id: dialogs

    required property Views.MainActions actions

    readonly property Component singleMediaQuery: Component {
        Views.SingleMediaQuery { viewModel: dialogs.actions.viewModel }
    }

    readonly property Component advanced: Component {
        Views.AdvancedSubscribeSettings {
            viewModel: dialogs.actions.viewModel
            onDownloadRequested: {
                dialogs.actions.layout.dialogLoader.closeDialog()
                dialogs.actions.downloadCurrent()
            }
        }
    }

    // The options of a subscription whose stored ones could not be read, chosen again.
    readonly property Component settingsAgain: Component {
        Views.AdvancedSubscribeSettings {
            viewModel: dialogs.actions.viewModel
            title: qsTr("Download Options of %1").arg(dialogs.actions.settingsAgainStack ? Base.String.isolated(dialogs.actions.settingsAgainStack.title) : "")
            downloadAvailable: !!filters && filters.downloadAvailable
            onDownloadRequested: {
                dialogs.actions.layout.dialogLoader.closeDialog()
                if (dialogs.actions.settingsAgainStack)
                    dialogs.actions.settingsAgainStack.setSettingsAgain(filters)
            }
        }
    }

    readonly property Component settings: Component {
        Views.Settings {
            viewModel: dialogs.actions.settingsViewModel
            loginViewModel: dialogs.actions.loginViewModel
            outputFolderChangeAvailable: !!dialogs.actions.viewModel && !dialogs.actions.viewModel.loading
            onLoginRequested: Qt.callLater(dialogs.actions.login, "settings")
            onLogoutRequested: Qt.callLater(dialogs.actions.logout)
            onSaveOutputFolderRequested: dialogs.actions.chooseAndSaveOutputFolder()
            onQuitNowRequested: dialogs.actions.quitConfirmedApplication()
        }
    }

    readonly property Component controlPanel: Component {
        Views.ControlPanel {
            viewModel: dialogs.actions.viewModel
            onCloseRequested: dialogs.actions.layout.closeControlPanel()
            onLoginRequested: dialogs.actions.login("control-panel")
            onLogoutRequested: dialogs.actions.logout()
            onAccountSettingsRequested: dialogs.actions.showAccountTab()
            onPreferencesRequested: dialogs.actions.layout.preferencesAction.trigger()
            onDownloadMyAccountRequested: dialogs.actions.downloadMyAccount("control-panel-my-account")
            onDownloadMyLikedRequested: dialogs.actions.downloadMyLiked("control-panel-my-liked")
            onDownloadMyFavoritesRequested: dialogs.actions.downloadMyFavorites("control-panel-my-favorites")
            onDownloadSingleVideoRequested: {
                dialogs.actions.layout.closeControlPanel()
                dialogs.actions.showSingleMediaQuery("control-panel")
            }
        }
    }
}
