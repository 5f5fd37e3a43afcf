// Its radio entries are made only by Instantiators: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0 as Singletones
import corvane.mvvm 1.0 as Mvvm
import corvane.application 1.0 as Application
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import "." as Views

// The menus of the main window and the actions with a shortcut. Entries act on the next turn of the event loop, so
// that their menu has closed.
Item {
    id: menus

    required property Views.MainActions actions
    required property Views.StacksFiles files
    readonly property string ellipsis: "..."
    // The actions on every stack, but Remove All, which ends an import itself: while an import lists its stacks, they
    // would miss those still to come.
    readonly property bool allStacksActionsEnabled: menus.actions.editActionsEnabled && menus.actions.hasStacks
                                                    && !(menus.actions.stacksImport && menus.actions.stacksImport.running)

    Controls.Action {
        id: importAction
        text: qsTr("Import Subscriptions") + menus.ellipsis
        shortcut: "Shift+Ctrl+O"
        enabled: menus.actions.editActionsEnabled && !(menus.actions.stacksImport && menus.actions.stacksImport.running)
        onTriggered: Qt.callLater(menus.files.importStacks)
    }
    Controls.Action {
        id: exportAction
        text: qsTr("Export Subscriptions") + menus.ellipsis
        shortcut: "Shift+Ctrl+S"
        enabled: menus.allStacksActionsEnabled && !(menus.actions.stacksExport && menus.actions.stacksExport.running)
        onTriggered: Qt.callLater(menus.files.exportStacks)
    }
    Controls.Action {
        id: closeAction
        objectName: "closeAction"
        text: qsTr("Close")
        onTriggered: Qt.callLater(() => Mvvm.Dialog.quitApplication())
    }
    // Quits from every place of the window: an open pop-up, such as the suggestions or Preferences, keeps the
    // shortcuts of the window's actions from acting. A message box decides for itself, see Vitrel.MessageDialog.
    Shortcut {
        id: quitShortcut
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        enabled: menus.Window.active && !Singletones.MessageBox.opened
        onActivated: closeAction.trigger()
    }
    Component.onCompleted: Singletones.MessageBox.quit = () => closeAction.trigger()
    Component.onDestruction: Singletones.MessageBox.quit = null
    Controls.Action {
        id: updateAllAction
        text: qsTr("Update All")
        shortcut: "F5"
        enabled: menus.allStacksActionsEnabled
        onTriggered: Qt.callLater(() => menus.actions.stackListViewModel.updateStacks(false))
    }
    Controls.Action {
        id: pauseAllAction
        text: qsTr("Pause All")
        shortcut: "Ctrl+P"
        enabled: menus.allStacksActionsEnabled
        onTriggered: Qt.callLater(() => menus.actions.stackListViewModel.stopStacks(false))
    }
    Controls.Action {
        id: singleVideoAction
        text: qsTr("Single Video") + menus.ellipsis
        shortcut: "Ctrl+D"
        enabled: menus.actions.readyForDownload
        // At once, not on a later turn: a busy window reads the keys typed after Ctrl+D in the same turn as Ctrl+D,
        // and they belong to the input that it opens.
        onTriggered: menus.actions.showSingleMediaQuery("main-menu")
    }
    Controls.Action {
        id: helpCenterAction
        text: qsTr("Help Center")
        shortcut: "F1"
        enabled: !!menus.actions.viewModel && menus.actions.viewModel.helpCenterAvailable
        onTriggered: Qt.callLater(() => menus.actions.viewModel.showHelpCenter())
    }

    readonly property Vitrel.Menu file: Vitrel.Menu {
        title: qsTr("&File")

        Vitrel.MenuItem {
            text: qsTr("Open Directory") + menus.ellipsis
            onTriggered: menus.actions.chooseAndSaveOutputFolder()
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: importAction }
        Vitrel.MenuItem { action: exportAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: closeAction; shortcutText: quitShortcut.sequence }
    }

    readonly property Vitrel.Menu edit: Vitrel.Menu {
        title: qsTr("&Edit")

        Vitrel.MenuItem {
            text: qsTr("Update Pinned")
            enabled: menus.allStacksActionsEnabled
            onTriggered: Qt.callLater(() => menus.actions.stackListViewModel.updatePinnedStacks(false))
        }
        Vitrel.MenuItem { action: updateAllAction }
        Vitrel.MenuItem { action: pauseAllAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove Watermark") + menus.ellipsis
            enabled: menus.actions.editActionsEnabled && menus.actions.readyForDownload
            onTriggered: Qt.callLater(menus.actions.chooseVideoAndDeleteWatermark, "main-menu")
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove All Single Videos")
            enabled: menus.actions.editActionsEnabled && !!menus.actions.singleMediaStackViewModel && menus.actions.singleMediaStackViewModel.mediaCount > 0
            onTriggered: Qt.callLater(menus.actions.removeAllSingleVideos)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Videos Without Watermark")
            enabled: menus.actions.editActionsEnabled && !!menus.actions.stackWithoutWatermarkViewModel && menus.actions.stackWithoutWatermarkViewModel.mediaCount > 0
            onTriggered: Qt.callLater(menus.actions.removeAllVideosWithoutWatermark)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Subscriptions")
            enabled: menus.actions.editActionsEnabled && menus.actions.hasStacks
            onTriggered: Qt.callLater(menus.actions.removeAllSubscriptions)
        }
    }

    readonly property Vitrel.Menu download: Vitrel.Menu {
        title: qsTr("&Download")

        Vitrel.MenuItem { action: singleVideoAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("My Account")
            enabled: menus.actions.readyForDownload
            onTriggered: Qt.callLater(menus.actions.downloadMyAccount, "main-menu-my-account")
        }
        Vitrel.MenuItem {
            text: qsTr("My Liked Posts")
            enabled: menus.actions.readyForDownload
            onTriggered: Qt.callLater(menus.actions.downloadMyLiked, "main-menu-my-liked")
        }
        Vitrel.MenuItem {
            text: qsTr("My Favorite Posts")
            enabled: menus.actions.readyForDownload
            onTriggered: Qt.callLater(menus.actions.downloadMyFavorites, "main-menu-my-favorites")
        }
    }

    // A radio entry of the View menus: checked while `current` equals `value`.
    component RadioEntry: Vitrel.MenuItem {
        property int value
        property int current: -1
        signal chosen(int value)
        checkable: true
        checked: current === value
        // One of a group, of which one is checked: Qt Quick would call it a plain entry.
        readonly property int accessibleRole: Accessible.RadioButton
        onTriggered: { chosen(value); checked = Qt.binding(() => current === value) }
    }

    // Radio entries made from `model`, a list of { text, value } with at will the entry's `name`, inserted into
    // `menu` from the index `first` on, before the entries that the menu declares after them. `shown` tells from an
    // element of the list whether its entry is shown.
    component RadioEntries: Instantiator {
        id: group

        required property Vitrel.Menu menu
        property int first: 0
        property int current: -1
        property var shown: entry => true
        property bool entriesEnabled: true

        signal chosen(int value)

        delegate: Component {
            RadioEntry {
                required property var modelData
                objectName: modelData.name ?? ""
                text: modelData.text
                value: modelData.value
                // A function that the user sets: Qt cannot tell that the property holds one.
                visible: group.shown(modelData) // qmllint disable type
                enabled: group.entriesEnabled
                current: group.current
                onChosen: value => group.chosen(value)
            }
        }
        onObjectAdded: (index, entry) => menu.insertItem(first + index, entry)
        onObjectRemoved: (index, entry) => menu.removeItem(entry)
    }

    readonly property Vitrel.Menu stacksView: Vitrel.Menu {
        id: mainViewMenu

        readonly property var listFilter: menus.actions.listFilter
        readonly property bool userDefined: !!listFilter && listFilter.sortMode === SubscriptionDownloader.StackSortMode.UserDefined

        title: qsTr("&View")

        RadioEntries {
            menu: mainViewMenu
            model: [
                { text: qsTr("All"), value: Application.StackListFilter.All },
                { text: qsTr("Users"), value: Application.StackListFilter.Users },
                { text: qsTr("Hashtags"), value: Application.StackListFilter.Hashtags },
                { text: qsTr("Music"), value: Application.StackListFilter.Music }
            ]
            current: mainViewMenu.listFilter ? mainViewMenu.listFilter.filterMode : -1
            onChosen: value => mainViewMenu.listFilter.filterMode = value
        }
        Vitrel.MenuSeparator {}
        Vitrel.Menu {
            id: stacksSortMenu
            title: qsTr("Sort")

            RadioEntries {
                menu: stacksSortMenu
                model: [
                    { text: qsTr("User-Defined"), value: SubscriptionDownloader.StackSortMode.UserDefined },
                    { text: qsTr("Name"), value: SubscriptionDownloader.StackSortMode.ByName },
                    { text: qsTr("Date Added"), value: SubscriptionDownloader.StackSortMode.ByDateAdded },
                    { text: qsTr("Last Updated"), value: SubscriptionDownloader.StackSortMode.ByLastUpdate },
                    { text: qsTr("Item Count"), value: SubscriptionDownloader.StackSortMode.ByItemCount }
                ]
                current: mainViewMenu.listFilter ? mainViewMenu.listFilter.sortMode : -1
                onChosen: value => mainViewMenu.listFilter.sortMode = value
            }
            Vitrel.MenuSeparator {}
            RadioEntries {
                menu: stacksSortMenu
                // After the sort modes and their separator.
                first: 6
                model: [
                    { text: qsTr("Ascending"), value: Qt.AscendingOrder, name: "sortAscending" },
                    { text: qsTr("Descending"), value: Qt.DescendingOrder, name: "sortDescending" }
                ]
                entriesEnabled: !mainViewMenu.userDefined
                current: mainViewMenu.listFilter && !mainViewMenu.userDefined ? mainViewMenu.listFilter.sortOrder : -1
                onChosen: value => mainViewMenu.listFilter.sortOrder = value
            }
        }
    }

    readonly property Vitrel.Menu detailsView: Vitrel.Menu {
        id: detailsMenu

        readonly property Application.MediaStackViewModel stack: menus.actions.detailsViewModel
        readonly property Application.MediaFilter filter: stack ? stack.mediaList as Application.MediaFilter : null
        readonly property bool userStack: !!stack && stack.stackType === Application.StackType.User

        title: qsTr("&View")

        RadioEntries {
            menu: detailsMenu
            model: [
                { text: qsTr("All"), value: Application.MediaFilter.All },
                { text: qsTr("Avatar"), value: Application.MediaFilter.Avatar, userOnly: true },
                { text: qsTr("Feed"), value: Application.MediaFilter.Videos, userOnly: true },
                { text: qsTr("Liked"), value: Application.MediaFilter.Liked, userOnly: true },
                { text: qsTr("Favorites"), value: Application.MediaFilter.Favorites, userOnly: true, name: "detailsFavoritesEntry" }
            ]
            shown: entry => !entry.userOnly || detailsMenu.userStack
                            && (entry.value !== Application.MediaFilter.Favorites || detailsMenu.stack.favoritesFilter)
            current: detailsMenu.filter ? detailsMenu.filter.contentFilterMode : -1
            onChosen: value => detailsMenu.filter.contentFilterMode = value
        }
        Vitrel.MenuSeparator {}
        Vitrel.Menu {
            id: detailsSortMenu
            title: qsTr("Sort")

            RadioEntries {
                menu: detailsSortMenu
                model: [
                    { text: qsTr("Download Date"), value: Application.MediaSortMode.ByRecordingDate },
                    { text: qsTr("Create Date"), value: Application.MediaSortMode.ByPostingDate }
                ]
                current: detailsMenu.filter ? detailsMenu.filter.sortMode : -1
                onChosen: value => detailsMenu.filter.sortMode = value
            }
            Vitrel.MenuSeparator {}
            RadioEntries {
                menu: detailsSortMenu
                // After the sort modes and their separator.
                first: 3
                model: [
                    { text: qsTr("Newest first"), value: Qt.DescendingOrder },
                    { text: qsTr("Oldest first"), value: Qt.AscendingOrder }
                ]
                current: detailsMenu.filter ? detailsMenu.filter.sortOrder : -1
                onChosen: value => detailsMenu.filter.sortOrder = value
            }
        }
    }

    readonly property Vitrel.Menu tools: Vitrel.Menu {
        title: qsTr("&Tools")

        Vitrel.MenuItem {
            text: qsTr("Control Panel") + menus.ellipsis
            onTriggered: Qt.callLater(menus.actions.layout.openControlPanel)
        }
        Vitrel.MenuItem {
            // As the control panel offers it: a keyring that did not answer is asked again.
            readonly property Application.LoginViewModel login: menus.actions.loginViewModel
            readonly property bool retryOffered: !!login && login.sessionOutOfReach && !login.keyringRefused

            objectName: "toolsLoginEntry"
            text: retryOffered ? qsTr("Retry Reading the Keyring")
                               : (menus.actions.loggedIn ? qsTr("Log Out") : qsTr("Log In")) + menus.ellipsis
            enabled: !!login && login.state !== Application.AuthState.LoadState
            onTriggered: Qt.callLater(() => retryOffered ? login.retryRestore()
                                          : menus.actions.loggedIn ? menus.actions.logout() : menus.actions.login("main-menu"))
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            action: menus.actions.layout.preferencesAction
            text: qsTr("Preferences") + menus.ellipsis
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Check for Updates") + menus.ellipsis
            enabled: menus.actions.layout.softwareUpdateAction.enabled
            onTriggered: Qt.callLater(() => menus.actions.layout.softwareUpdateAction.trigger())
        }
    }

    readonly property Vitrel.Menu help: Vitrel.Menu {
        title: qsTr("&Help")

        Vitrel.MenuItem { action: helpCenterAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Support")
            enabled: menus.actions.layout.supportAction.enabled
            onTriggered: Qt.callLater(() => menus.actions.layout.supportAction.trigger())
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { text: qsTr("Open Log Folder"); onTriggered: Qt.callLater(() => menus.actions.layout.showLogDirAction.trigger()) }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Twitter")
            enabled: !!menus.actions.viewModel && menus.actions.viewModel.twitterAvailable
            onTriggered: Qt.callLater(() => menus.actions.viewModel.showTwitter())
        }
        Vitrel.MenuItem {
            text: qsTr("Reddit")
            enabled: !!menus.actions.viewModel && menus.actions.viewModel.redditAvailable
            onTriggered: Qt.callLater(() => menus.actions.viewModel.showReddit())
        }
        Vitrel.MenuItem {
            objectName: "aboutEntry"
            text: qsTr("About")
            onTriggered: Qt.callLater(() => menus.actions.layout.aboutAction.trigger())
        }
    }
}
