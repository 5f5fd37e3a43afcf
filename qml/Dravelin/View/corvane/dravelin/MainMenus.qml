import QtQuick
import QtQuick.Controls as Controls
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.mvvm 1.0 as Mvvm
import corvane.application 1.0 as Application

// The menus of the main window and the actions with a shortcut. Entries act on the next turn of the event loop, so
// that their menu has closed.
Item {
    id: menus

    required property var main
    required property var files
    readonly property string ellipsis: "..."

    Controls.Action {
        id: importAction
        text: qsTr("Import Subscriptions") + menus.ellipsis
        shortcut: "Shift+Ctrl+O"
        enabled: menus.main.editActionsEnabled && !(menus.main.stacksImport && menus.main.stacksImport.running)
        onTriggered: Qt.callLater(menus.files.importStacks)
    }
    Controls.Action {
        id: exportAction
        text: qsTr("Export Subscriptions") + menus.ellipsis
        shortcut: "Shift+Ctrl+S"
        enabled: menus.main.hasStacks
        onTriggered: Qt.callLater(menus.files.exportStacks)
    }
    Controls.Action {
        id: closeAction
        text: qsTr("Close")
        shortcut: "Ctrl+Q"
        onTriggered: Qt.callLater(() => Mvvm.Dialog.quitApplication())
    }
    Controls.Action {
        id: updateAllAction
        text: qsTr("Update All")
        shortcut: "F5"
        enabled: menus.main.editActionsEnabled && menus.main.hasStacks
        onTriggered: Qt.callLater(() => menus.main.stackListViewModel.updateStacks(false))
    }
    Controls.Action {
        id: pauseAllAction
        text: qsTr("Pause All")
        shortcut: "Ctrl+P"
        enabled: menus.main.editActionsEnabled && menus.main.hasStacks
        onTriggered: Qt.callLater(() => menus.main.stackListViewModel.stopStacks(false))
    }
    Controls.Action {
        id: singleVideoAction
        text: qsTr("Single Video") + menus.ellipsis
        shortcut: "Ctrl+D"
        enabled: menus.main.readyForDownload
        onTriggered: Qt.callLater(menus.main.showSingleMediaQuery, "main-menu")
    }
    Controls.Action {
        id: helpCenterAction
        text: qsTr("Help Center")
        shortcut: "F1"
        enabled: !!menus.main.viewModel && menus.main.viewModel.helpCenterAvailable
        onTriggered: Qt.callLater(() => menus.main.viewModel.showHelpCenter())
    }

    readonly property Vitrel.Menu file: Vitrel.Menu {
        title: qsTr("&File")

        Vitrel.MenuItem {
            text: qsTr("Open Directory") + menus.ellipsis
            onTriggered: {
                const path = menus.main.chooseOutputFolder()
                if (path !== "")
                    menus.main.saveOutputFolder(path)
            }
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: importAction }
        Vitrel.MenuItem { action: exportAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: closeAction }
    }

    readonly property Vitrel.Menu edit: Vitrel.Menu {
        title: qsTr("&Edit")

        Vitrel.MenuItem {
            text: qsTr("Update Pinned")
            enabled: menus.main.editActionsEnabled && menus.main.hasStacks
            onTriggered: Qt.callLater(() => menus.main.stackListViewModel.updatePinnedStacks(false))
        }
        Vitrel.MenuItem { action: updateAllAction }
        Vitrel.MenuItem { action: pauseAllAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove Watermark") + menus.ellipsis
            enabled: menus.main.editActionsEnabled && menus.main.readyForDownload
            onTriggered: Qt.callLater(menus.main.chooseVideoAndDeleteWatermark, "main-menu")
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove All Single Videos")
            enabled: menus.main.editActionsEnabled && !!menus.main.singleMediaStackViewModel && menus.main.singleMediaStackViewModel.mediaCount > 0
            onTriggered: Qt.callLater(menus.main.removeAllSingleVideos)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Videos Without Watermark")
            enabled: menus.main.editActionsEnabled && !!menus.main.stackWithoutWatermarkViewModel && menus.main.stackWithoutWatermarkViewModel.mediaCount > 0
            onTriggered: Qt.callLater(menus.main.removeAllVideosWithoutWatermark)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Subscriptions")
            enabled: menus.main.editActionsEnabled && menus.main.hasStacks
            onTriggered: Qt.callLater(menus.main.removeAllSubscriptions)
        }
    }

    readonly property Vitrel.Menu download: Vitrel.Menu {
        title: qsTr("&Download")

        Vitrel.MenuItem { action: singleVideoAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("My Account")
            enabled: menus.main.readyForDownload
            onTriggered: Qt.callLater(menus.main.downloadMyAccount, "main-menu-my-account")
        }
        Vitrel.MenuItem {
            text: qsTr("My Liked Posts")
            enabled: menus.main.readyForDownload
            onTriggered: Qt.callLater(menus.main.downloadMyLiked, "main-menu-my-liked")
        }
        Vitrel.MenuItem {
            text: qsTr("My Favorite Posts")
            enabled: menus.main.readyForDownload
            onTriggered: Qt.callLater(menus.main.downloadMyFavorites, "main-menu-my-favorites")
        }
    }

    // A radio entry of the View menus: checked while `current` equals `value`.
    component RadioEntry: Vitrel.MenuItem {
        property int value
        property int current: -1
        signal chosen(int value)
        checkable: true
        checked: current === value
        onTriggered: { chosen(value); checked = Qt.binding(() => current === value) }
    }

    readonly property Vitrel.Menu stacksView: Vitrel.Menu {
        id: mainViewMenu

        readonly property int mode: menus.main.listFilter ? menus.main.listFilter.filterMode : -1
        readonly property int sortMode: menus.main.listFilter ? menus.main.listFilter.sortMode : -1
        readonly property bool userDefined: sortMode === Application.StackSortMode.UserDefined
        readonly property int order: menus.main.listFilter && !userDefined ? menus.main.listFilter.sortOrder : -1

        function setMode(value) { menus.main.listFilter.filterMode = value }
        function setSort(value) { menus.main.listFilter.sortMode = value }
        function setOrder(value) { menus.main.listFilter.sortOrder = value }

        title: qsTr("&View")

        RadioEntry { text: qsTr("All"); value: Application.StackListFilter.All; current: mainViewMenu.mode; onChosen: mainViewMenu.setMode(value) }
        RadioEntry { text: qsTr("Users"); value: Application.StackListFilter.Users; current: mainViewMenu.mode; onChosen: mainViewMenu.setMode(value) }
        RadioEntry { text: qsTr("Hashtags"); value: Application.StackListFilter.Hashtags; current: mainViewMenu.mode; onChosen: mainViewMenu.setMode(value) }
        RadioEntry { text: qsTr("Music"); value: Application.StackListFilter.Music; current: mainViewMenu.mode; onChosen: mainViewMenu.setMode(value) }
        Vitrel.MenuSeparator {}
        Vitrel.Menu {
            title: qsTr("Sort")

            RadioEntry { text: qsTr("User-Defined"); value: Application.StackSortMode.UserDefined; current: mainViewMenu.sortMode; onChosen: mainViewMenu.setSort(value) }
            RadioEntry { text: qsTr("Name"); value: Application.StackSortMode.ByName; current: mainViewMenu.sortMode; onChosen: mainViewMenu.setSort(value) }
            RadioEntry { text: qsTr("Date Added"); value: Application.StackSortMode.ByDateAdded; current: mainViewMenu.sortMode; onChosen: mainViewMenu.setSort(value) }
            RadioEntry { text: qsTr("Last Updated"); value: Application.StackSortMode.ByLastUpdate; current: mainViewMenu.sortMode; onChosen: mainViewMenu.setSort(value) }
            RadioEntry { text: qsTr("Item Count"); value: Application.StackSortMode.ByItemCount; current: mainViewMenu.sortMode; onChosen: mainViewMenu.setSort(value) }
            Vitrel.MenuSeparator {}
            RadioEntry {
                objectName: "sortAscending"
                text: qsTr("Ascending")
                enabled: !mainViewMenu.userDefined
                value: Qt.AscendingOrder
                current: mainViewMenu.order
                onChosen: mainViewMenu.setOrder(value)
            }
            RadioEntry {
                objectName: "sortDescending"
                text: qsTr("Descending")
                enabled: !mainViewMenu.userDefined
                value: Qt.DescendingOrder
                current: mainViewMenu.order
                onChosen: mainViewMenu.setOrder(value)
            }
        }
    }

    readonly property Vitrel.Menu detailsView: Vitrel.Menu {
        id: detailsMenu

        readonly property var filter: menus.main.detailsViewModel ? menus.main.detailsViewModel.mediaList : null
        readonly property bool userStack: !!menus.main.detailsViewModel && menus.main.detailsViewModel.stackType === Application.StackType.User
        readonly property int mode: filter ? filter.contentFilterMode : -1
        readonly property int sortMode: filter ? filter.sortMode : -1
        readonly property int order: filter ? filter.sortOrder : -1

        function setMode(value) { filter.contentFilterMode = value }
        function setSort(value) { filter.sortMode = value }
        function setOrder(value) { filter.sortOrder = value }

        title: qsTr("&View")

        RadioEntry { text: qsTr("All"); value: Application.MediaFilter.All; current: detailsMenu.mode; onChosen: detailsMenu.setMode(value) }
        RadioEntry { visible: detailsMenu.userStack; text: qsTr("Avatar"); value: Application.MediaFilter.Avatar; current: detailsMenu.mode; onChosen: detailsMenu.setMode(value) }
        RadioEntry { visible: detailsMenu.userStack; text: qsTr("Feed"); value: Application.MediaFilter.Videos; current: detailsMenu.mode; onChosen: detailsMenu.setMode(value) }
        RadioEntry { visible: detailsMenu.userStack; text: qsTr("Liked"); value: Application.MediaFilter.Liked; current: detailsMenu.mode; onChosen: detailsMenu.setMode(value) }
        RadioEntry {
            objectName: "detailsFavoritesEntry"
            visible: detailsMenu.userStack && menus.main.detailsViewModel.containFavoritesFilter()
            text: qsTr("Favorites")
            value: Application.MediaFilter.Favorites
            current: detailsMenu.mode
            onChosen: detailsMenu.setMode(value)
        }
        Vitrel.MenuSeparator {}
        Vitrel.Menu {
            title: qsTr("Sort")

            RadioEntry { text: qsTr("Download Date"); value: Application.MediaSortMode.ByRecordingDate; current: detailsMenu.sortMode; onChosen: detailsMenu.setSort(value) }
            RadioEntry { text: qsTr("Create Date"); value: Application.MediaSortMode.ByPostingDate; current: detailsMenu.sortMode; onChosen: detailsMenu.setSort(value) }
            Vitrel.MenuSeparator {}
            RadioEntry { text: qsTr("Newest first"); value: Qt.DescendingOrder; current: detailsMenu.order; onChosen: detailsMenu.setOrder(value) }
            RadioEntry { text: qsTr("Oldest first"); value: Qt.AscendingOrder; current: detailsMenu.order; onChosen: detailsMenu.setOrder(value) }
        }
    }

    readonly property Vitrel.Menu tools: Vitrel.Menu {
        title: qsTr("&Tools")

        Vitrel.MenuItem {
            text: qsTr("Control Panel") + menus.ellipsis
            onTriggered: Qt.callLater(menus.main.openControlPanel)
        }
        Vitrel.MenuItem {
            // As the control panel offers it: a keyring that did not answer is asked again.
            readonly property var login: menus.main.loginViewModel
            readonly property bool retryOffered: !!login && login.sessionOutOfReach && !login.keyringRefused

            objectName: "toolsLoginEntry"
            text: retryOffered ? qsTr("Retry Reading the Keyring")
                               : (menus.main.loggedIn ? qsTr("Log Out") : qsTr("Log In")) + menus.ellipsis
            enabled: !!login && login.state !== Application.AuthState.LoadState
            onTriggered: Qt.callLater(() => retryOffered ? login.retryRestore()
                                          : menus.main.loggedIn ? menus.main.logout() : menus.main.login("main-menu"))
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            action: menus.main.preferencesAction
            text: qsTr("Preferences") + menus.ellipsis
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Check for Updates") + menus.ellipsis
            enabled: menus.main.softwareUpdateAction.enabled
            onTriggered: Qt.callLater(() => menus.main.softwareUpdateAction.trigger())
        }
    }

    readonly property Vitrel.Menu help: Vitrel.Menu {
        title: qsTr("&Help")

        Vitrel.MenuItem { action: helpCenterAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Support")
            enabled: menus.main.supportAction.enabled
            onTriggered: Qt.callLater(() => menus.main.supportAction.trigger())
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { text: qsTr("Open Log Folder"); onTriggered: Qt.callLater(() => menus.main.showLogDirAction.trigger()) }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Twitter")
            enabled: !!menus.main.viewModel && menus.main.viewModel.twitterAvailable
            onTriggered: Qt.callLater(() => menus.main.viewModel.showTwitter())
        }
        Vitrel.MenuItem {
            text: qsTr("Reddit")
            enabled: !!menus.main.viewModel && menus.main.viewModel.redditAvailable
            onTriggered: Qt.callLater(() => menus.main.viewModel.showReddit())
        }
        Vitrel.MenuItem {
            objectName: "aboutEntry"
            text: qsTr("About")
            onTriggered: Qt.callLater(() => menus.main.aboutAction.trigger())
        }
    }
}
