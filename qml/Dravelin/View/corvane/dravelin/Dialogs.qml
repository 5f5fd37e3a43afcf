import QtQuick
import corvane.base 1.0 as Base
import "." as Views

// The main window's dialogs, each made anew when it opens.
QtObject {
    id: dialogs

    required property var main

    readonly property Component singleMediaQuery: Component {
        Views.SingleMediaQuery { viewModel: dialogs.main.viewModel }
    }

    readonly property Component advanced: Component {
        Views.AdvancedSubscribeSettings {
            viewModel: dialogs.main.viewModel
            onDownloadRequested: {
                dialogs.main.dialogLoader.closeDialog()
                dialogs.main.downloadCurrent()
            }
        }
    }

    // The options of a subscription whose stored ones could not be read, chosen again.
    readonly property Component settingsAgain: Component {
        Views.AdvancedSubscribeSettings {
            viewModel: dialogs.main.viewModel
            title: qsTr("Download Options of %1").arg(dialogs.main.settingsAgainStack ? Base.String.isolated(dialogs.main.settingsAgainStack.title) : "")
            downloadAvailable: !!filters && filters.downloadAvailable
            onDownloadRequested: {
                dialogs.main.dialogLoader.closeDialog()
                if (dialogs.main.settingsAgainStack)
                    dialogs.main.settingsAgainStack.setSettingsAgain(filters)
            }
        }
    }

    readonly property Component settings: Component {
        Views.Settings {
            viewModel: dialogs.main.settingsViewModel
            loginViewModel: dialogs.main.loginViewModel
            outputFolderChangeAvailable: !!dialogs.main.viewModel && !dialogs.main.viewModel.loading
            onLoginRequested: Qt.callLater(dialogs.main.login, "settings")
            onLogoutRequested: Qt.callLater(dialogs.main.logout)
            onSaveOutputFolderRequested: {
                const path = dialogs.main.chooseOutputFolder()
                if (path !== "")
                    dialogs.main.saveOutputFolder(path)
            }
        }
    }

    readonly property Component controlPanel: Component {
        Views.ControlPanel {
            viewModel: dialogs.main.viewModel
            onCloseRequested: dialogs.main.closeControlPanel()
            onLoginRequested: dialogs.main.login("control-panel")
            onLogoutRequested: dialogs.main.logout()
            onAccountSettingsRequested: dialogs.main.showAccountTab()
            onPreferencesRequested: dialogs.main.preferencesAction.trigger()
            onDownloadMyAccountRequested: dialogs.main.downloadMyAccount("control-panel-my-account")
            onDownloadMyLikedRequested: dialogs.main.downloadMyLiked("control-panel-my-liked")
            onDownloadMyFavoritesRequested: dialogs.main.downloadMyFavorites("control-panel-my-favorites")
            onDownloadSingleVideoRequested: { dialogs.main.closeControlPanel(); dialogs.main.showSingleMediaQuery("control-panel") }
        }
    }
}
