import QtQuick
import QtQuick.Controls as Controls
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.mvvm 1.0 as Mvvm
import corvane.notification 1.0 as Notification
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The content of the main window: the screens, the menus, the dialogs and the wiring of the view models.
VitrelViews.MainLayout {
    id: root

    readonly property var stackListViewModel: viewModel ? viewModel.stackListViewModel : null
    readonly property var singleMediaStackViewModel: stackListViewModel ? stackListViewModel.singleMediaStackViewModel : null
    readonly property var stackWithoutWatermarkViewModel: stackListViewModel ? stackListViewModel.stackWithoutWatermarkViewModel : null
    readonly property var settingsViewModel: viewModel ? viewModel.settingsViewModel : null
    readonly property var loginViewModel: viewModel ? viewModel.loginViewModel : null
    readonly property var stacksImport: viewModel ? viewModel.stacksImport : null
    readonly property var listFilter: stackListViewModel ? stackListViewModel.listFilter : null
    property var detailsViewModel: null
    // The stack whose unreadable settings are being set again.
    property var settingsAgainStack: null

    readonly property bool loggedIn: !!loginViewModel && loginViewModel.state === Application.AuthState.LoggedInState
    readonly property bool readyForDownload: !!viewModel && viewModel.state === Application.MainViewModel.DoneState
    readonly property bool editActionsEnabled: !!viewModel && !viewModel.showOnboarding && !viewModel.loading
    readonly property bool hasStacks: !!stackListViewModel && stackListViewModel.totalStacksCount > 0
    readonly property bool hasContent: hasStacks
                                       || (!!singleMediaStackViewModel && singleMediaStackViewModel.mediaCount > 0)
                                       || (!!stackWithoutWatermarkViewModel && stackWithoutWatermarkViewModel.mediaCount > 0)
    readonly property var mediaSortModes: [
        { title: qsTr("Download Date"), value: Application.MediaSortMode.ByRecordingDate },
        { title: qsTr("Creation Date"), value: Application.MediaSortMode.ByPostingDate }
    ]
    readonly property string exportFilter: Qt.application.name + qsTr(" Export Files (*.dvl);;Text Files (*.txt);;All Files (*.*)")
    property bool quitConfirmed: false

    // ---- Functions that the other views call by name.

    function showDownloadStartedNotification() {
        Notification.Center.pushShortTermNotification(qsTr("Download started"), Notification.NotificationType.Done)
    }

    function question(title, text, buttons) {
        MessageBox.show({ title, text, buttons, icon: "question" })
    }

    function quitConfirmedApplication() {
        quitConfirmed = true
        Mvvm.Dialog.quitApplication()
    }

    function saveOutputFolder(path) {
        const prepared = settingsViewModel.prepareOutputPath(path)
        if (prepared === settingsViewModel.outputFolder)
            return
        question(qsTr("Reset the output folder?"), qsTr("All future downloads will be saved to %1").arg(`"${prepared}".\n`),
                 [{ text: qsTr("Reset"), role: "accept", action: () => settingsViewModel.resetOutputFolder(path) },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function chooseOutputFolder() {
        return Mvvm.Dialog.showDirectoryDialog(settingsViewModel.outputFolder, qsTr("Save To"))
    }

    function changeOutputFolder() {
        const path = chooseOutputFolder()
        if (path !== "")
            settingsViewModel.resetOutputFolder(path)
        else
            Qt.callLater(messages.processState)
    }

    function login(source) {
        Qt.callLater(() => loginViewModel.toggleLogin())
    }

    function logout() {
        question(qsTr("Are you sure you want to log out?"), qsTr("You won’t be able to use some of the features."),
                 [{ text: qsTr("Log Out"), role: "accept", action: () => loginViewModel.toggleLogin() },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function showAccountTab() {
        dialogLoader.showDialog(settingsComponent)
        if (dialogLoader.item)
            dialogLoader.item.showAccountTab()
    }

    function showProxyTab() {
        dialogLoader.showDialog(settingsComponent)
        if (dialogLoader.item)
            dialogLoader.item.showProxyTab()
    }

    function findStackByNameWithFeed(name) { return stackListViewModel.findStackByNameWithFeed(name) }
    function findStackByNameWithLiked(name) { return stackListViewModel.findStackByNameWithLiked(name) }
    function containsStackByNameWithFeed(name) { return !!stackListViewModel && stackListViewModel.containsStackByNameWithFeed(name) }
    function containsStackByNameWithLiked(name) { return !!stackListViewModel && stackListViewModel.containsStackByNameWithLiked(name) }

    function viewStackWithFeedByAuthor(author) {
        listFilter.filterMode = Application.StackListFilter.All
        viewStack(findStackByNameWithFeed(author))
    }

    function viewStackWithLikedByAuthor(author) {
        listFilter.filterMode = Application.StackListFilter.All
        viewStack(findStackByNameWithLiked(author))
    }

    function viewStack(id) {
        if (screens.depth > 1)
            popScreen()
        stackListViewModel.viewStackRequested(id)
    }

    function downloadMyAccount(source) { loggedIn ? viewModel.addMyAccount(source) : showAccountTab() }
    function downloadMyLiked(source) { loggedIn ? viewModel.addMyLiked(source) : showAccountTab() }
    function downloadMyFavorites(source) { loggedIn ? viewModel.addMyFavorites(source) : showAccountTab() }

    function deleteWatermarkFromVideo(video, source) {
        if (stackWithoutWatermarkViewModel)
            stackWithoutWatermarkViewModel.deleteWatermark(Array.isArray(video) ? video : [video], source)
    }

    function chooseVideoAndDeleteWatermark(source) {
        const videos = Mvvm.Dialog.showOpenDialog(false, "*.avi *.mkv *.wmv *.mp4 *.m4v *.flv *.3gp *.mpg *.mpeg *.webm *.ts *.m2ts *.dv *.mov *.qt *.divx",
                                                  settingsViewModel.outputFolder, qsTr("Сhoose videos"))
        if (videos.length > 0)
            deleteWatermarkFromVideo(videos, source)
    }

    function showSingleMediaQuery(source) {
        dialogLoader.showDialog(singleMediaQueryComponent)
    }

    function removeAllSingleVideos() {
        question(qsTr("Are you sure you want to remove all single videos?"),
                 qsTr("The videos are going to be deleted from the application but will remain available on your device. You can't undo this action."),
                 [{ text: qsTr("Remove"), role: "accept", action: () => singleMediaStackViewModel.clear() },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function removeAllVideosWithoutWatermark() {
        question(qsTr("Remove all videos without watermark?"),
                 qsTr("The videos are going to be deleted from the application but will remain available on your device. You can't undo this action."),
                 [{ text: qsTr("Remove"), role: "accept", action: () => stackWithoutWatermarkViewModel.clear() },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    // Tells what an export or an import did: with which file, and how many subscriptions.
    function reportStacksFile(exported, path, count) {
        MessageBox.show({
            title: exported ? qsTr("Subscriptions Exported") : qsTr("Subscriptions Imported"),
            text: (exported ? qsTr("%n subscription(s) saved to %1", "", count)
                            : qsTr("%n subscription(s) added from %1", "", count)).arg(path),
            icon: "information",
            buttons: [{ text: qsTr("Close"), role: "reject" }]
        })
    }

    function importStacks() {
        const path = Mvvm.Dialog.showOpenDialog(true, exportFilter, "", qsTr("Import Subscriptions"))[0] ?? ""
        if (path === "")
            return
        importedPath = path
        const result = viewModel.importStacks(path)
        if (result !== Application.ImportExportStacksResult.Success)
            importFinished(result, 0, "")
    }

    // The one place where an import ends, whether it never began or ran to its end.
    property string importedPath
    function importFinished(result, added, problem) {
        if (result === Application.ImportExportStacksResult.Cancelled)
            return
        if (result === Application.ImportExportStacksResult.Success)
            return reportStacksFile(false, importedPath, added)
        const error = texts.importStacksErrorDescription(result, importedPath)
        MessageBox.show({ title: error.title, text: problem !== "" ? error.description + "\n\n" + problem : error.description,
                          icon: "error", buttons: [{ text: qsTr("Close"), role: "reject" }] })
    }

    function exportStacks() {
        const proposed = `${Qt.application.name} ${qsTr("subscriptions")} ${Qt.formatDate(new Date(), "yyyy-MM-dd")}.dvl`
        const path = Mvvm.Dialog.showSaveDialog(exportFilter, "", qsTr("Export Subscriptions"), proposed)
        if (path === "")
            return
        const result = viewModel.exportStacks(path)
        if (result === Application.ImportExportStacksResult.Success)
            reportStacksFile(true, path, stackListViewModel.totalStacksCount)
        else
            MessageBox.show({ title: texts.exportStacksErrorDescription(result), text: path, icon: "error",
                              buttons: [{ text: qsTr("Close"), role: "reject" }] })
    }

    function removeAllSubscriptions() {
        question(qsTr("Are you sure that you want to remove all subscriptions?"), qsTr("You can't undo this action."),
                 [{ text: qsTr("Remove"), role: "accept", action: () => stackListViewModel.removeStacks() },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function showDetails(stack) {
        detailsViewModel = stack
        screens.push(stackDetailsScreen)
        showViewMenu(true)
    }

    function popScreen() {
        screens.pop()
        showViewMenu(false)
    }

    // The current screen's download: the search query's, or the placeholder's.
    function downloadCurrent() {
        const screen = screens.currentItem
        if (screen && screen.download)
            screen.download()
    }

    function closeCheck() {
        if (viewModel && viewModel.state === Application.MainViewModel.MoveState) {
            MessageBox.show({ text: qsTr("The application is moving your downloads to another directory. Please wait until the operation is completed."),
                              buttons: [{ text: qsTr("Close"), role: "reject" }], icon: "information" })
            return false
        }
        if (stackListViewModel && stackListViewModel.updatingStacksCount > 0 && !quitConfirmed) {
            // Stacks that only wait for their turn have nothing under way to lose.
            const waiting = stackListViewModel.waitingStacksCount
            const text = waiting === stackListViewModel.updatingStacksCount
                       ? qsTr("Waiting for their turn to update: %n subscription(s).", "", waiting)
                       : qsTr("Some downloads are not finished yet.")
            question(qsTr("Are you sure that you want to quit?"), text,
                     [{ text: qsTr("Quit"), role: "accept", action: quitConfirmedApplication },
                      { text: qsTr("Cancel"), role: "reject" }])
            return false
        }
        return true
    }

    objectName: "mainWindow"
    dialogCanClose: closeCheck
    dialogTitle: Qt.application.name
    initialScreen: viewModel && viewModel.showOnboarding ? onboardingScreen : mainScreen
    controlPanel: controlPanelComponent
    advertisementShown: root.hasStacks && !!viewModel && !viewModel.showOnboarding
    // The onboarding's words fill the window.
    popUpsShown: !viewModel || !viewModel.showOnboarding
    settingsView: settingsComponent

    Gui.Tooltip { id: windowTooltip; objectName: "windowTooltip"; z: 300 }
    Views.Texts { id: texts; loggedIn: root.loggedIn }
    Views.Messages {
        id: messages
        viewModel: root.viewModel
        changeOutputFolder: root.changeOutputFolder
        onQuitConfirmed: root.quitConfirmed = true
    }
    Views.WinExtras { viewModel: root.viewModel }

    Component.onCompleted: Qt.callLater(messages.processState)

    Connections {
        target: root.viewModel
        function onStateChanged() { messages.processState() }
        function onAppDbLoadingFailed() { messages.reportAppDbFailure(true) }
    }
    Connections {
        target: root.settingsViewModel
        function onShowAccountTabRequested() { root.showAccountTab() }
    }
    Connections {
        target: root.stacksImport
        function onFinished(result, added, problem) { root.importFinished(result, added, problem) }
    }
    Views.ImportProgress {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        z: 200
        stacksImport: root.stacksImport
    }
    Connections {
        target: root.stackListViewModel
        function onViewStackRequested(index) { if (root.screens.depth > 1) root.popScreen() }
    }

    // ---- The single-video download window.

    property bool previewShown: dialogLoader.active && dialogLoader.sourceComponent === previewComponent
    property bool previewPending: false

    function showPreview() {
        if (previewShown)
            return
        if (dialogLoader.active) {
            previewPending = true
            return
        }
        previewPending = false
        dialogLoader.showDialog(previewComponent, previewCanClose)
    }

    function previewCanClose(reason) {
        if (reason !== Gui.ModalDialog.BackgroundReason)
            return true
        question(qsTr("Are you sure you want to close this window?"),
                 qsTr("You won’t be able to open it again until the previous download is completed."),
                 [{ text: qsTr("Close"), role: "accept", action: () => dialogLoader.closeDialog() },
                  { text: qsTr("Cancel"), role: "reject" }])
        return false
    }

    Connections {
        target: root.singleMediaStackViewModel
        function onStateChanged() {
            if (root.singleMediaStackViewModel.state === Application.SingleMediaStackViewModel.InfoReceivingState)
                root.showPreview()
        }
    }
    Connections {
        target: root.dialogLoader
        // The loader hands its content back only after it has closed.
        function onActiveChanged() { if (!root.dialogLoader.active && root.previewPending) Qt.callLater(root.showPreview) }
    }

    Component {
        id: previewComponent

        SubscriptionDownloader.MediaItemPreview {
            readonly property var stack: root.singleMediaStackViewModel
            readonly property var currentItem: stack ? stack.currentMediaItem : null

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
            errorTitle: stack ? texts.singleMediaErrorTitle(stack.error) : ""
            errorDescription: stack ? texts.singleMediaErrorDescription(stack.error) : ""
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
                onClicked: currentItem.show()
            }
            Vitrel.Button {
                objectName: "previewRemoveWatermark"
                width: parent.width
                iconSource: "qrc:/image/watermark.svg"
                text: qsTr("Remove Watermark")
                onClicked: {
                    root.deleteWatermarkFromVideo(currentItem.filePath, "single-media-preview")
                    root.dialogLoader.closeDialog()
                }
            }
            Vitrel.Button {
                objectName: "previewDownloadAccount"
                width: parent.width
                visible: !!currentItem && currentItem.author !== ""
                iconSource: "qrc:/image/user.svg"
                text: qsTr("Download the Account")
                onClicked: {
                    root.stackListViewModel.addByNameWithDefaultFilter(currentItem.author, "subscribe-to-author-single-media-popup", true)
                    root.dialogLoader.closeDialog()
                }
            }
        }
    }

    // ---- Screens.

    Component {
        id: onboardingScreen

        Views.Onboarding {
            viewModel: root.viewModel
            onClosed: root.screens.replace(mainScreen)
        }
    }

    Component {
        id: mainScreen

        FocusScope {
            id: screen
            objectName: "mainScreen"

            readonly property bool loading: !!root.viewModel && root.viewModel.loading
            readonly property string mode: loading ? "loading" : root.hasContent ? "list" : "placeholder"

            function download() {
                if (mode === "list" && query.downloadAction.enabled)
                    query.downloadAction.trigger()
                else if (mode === "placeholder")
                    placeholder.downloadSearchQuery()
            }

            focus: true
            Keys.forwardTo: query.suggestionVisible ? [query] : [stacks]

            Gui.Label {
                objectName: "loadingText"
                anchors.centerIn: parent
                visible: screen.mode === "loading"
                color: Gui.Theme.palette.secondaryTextColor
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 2
                text: {
                    switch (root.viewModel ? root.viewModel.state : -1) {
                    case Application.MainViewModel.InitState:
                    case Application.MainViewModel.LoadingState: return qsTr("Loading data") + "..."
                    case Application.MainViewModel.MoveState: return qsTr("Moving data") + "..."
                    case Application.MainViewModel.BackupState: return qsTr("Backing up data") + "..."
                    case Application.MainViewModel.ResetState: return qsTr("Resetting the folder") + "..."
                    default: return ""
                    }
                }
            }

            Views.Placeholder {
                id: placeholder
                objectName: "placeholder"
                anchors.fill: parent
                viewModel: root.viewModel
                visible: opacity > 0
                opacity: screen.mode === "placeholder" ? 1 : 0
                enabled: screen.mode === "placeholder"
                focus: screen.mode === "placeholder"
                Behavior on opacity { NumberAnimation { duration: Style.fadeDuration } }
                onSubscribeRequested: username => root.stackListViewModel.addByNameWithDefaultFilter(username, "search-query-backup")
                onAdvancedDownloadsRequested: root.dialogLoader.showDialog(advancedComponent)
                onDownloadSingleVideoRequested: root.showSingleMediaQuery("placeholder")
                onControlPanelRequested: root.openControlPanel()
            }

            Item {
                anchors.fill: parent
                visible: opacity > 0
                opacity: screen.mode === "list" ? 1 : 0
                enabled: screen.mode === "list"
                Behavior on opacity { NumberAnimation { duration: Style.fadeDuration } }

                Views.SearchQuery {
                    id: query
                    objectName: "mainSearchQuery"
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin; rightMargin: 64; topMargin: Style.spacingLarge }
                    viewModel: root.viewModel
                    focus: screen.mode === "list"
                    onAdvancedDownloadsRequested: root.dialogLoader.showDialog(advancedComponent)
                    onControlPanelRequested: root.openControlPanel()
                }
                Views.MediaStacksList {
                    id: stacks
                    anchors { left: parent.left; right: parent.right; top: query.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
                    viewModel: root.stackListViewModel
                    loginViewModel: root.loginViewModel
                    onDetailsRequested: stack => root.showDetails(stack)
                    onSingleMediaDetailsRequested: root.screens.push(singleMediaDetailsScreen)
                    onWatermarkDetailsRequested: root.screens.push(watermarkDetailsScreen)
                    onAccountTabRequested: root.showAccountTab()
                    onRemoveWatermarkRequested: (videos, source) => root.deleteWatermarkFromVideo(videos, source)
                    onSettingsAgainRequested: stack => {
                        root.settingsAgainStack = stack
                        root.dialogLoader.showDialog(settingsAgainComponent)
                    }
                }
            }
        }
    }

    Component {
        id: stackDetailsScreen

        Views.Details {
            viewModel: root.detailsViewModel
            userName: root.loginViewModel ? root.loginViewModel.username : ""
            mediaSortModes: root.mediaSortModes
            onBackRequested: root.popScreen()
            // The stack in the list shows the same filtered media: left on a tab, it would look emptied.
            Controls.StackView.onRemoved: if (viewModel) viewModel.resetFilter()
            onSubscribeToAuthorRequested: author => {
                root.stackListViewModel.addByNameWithDefaultFilter(author, "media-item", true)
                root.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                root.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-stack-details", true)
                root.showDownloadStartedNotification()
            }
            onRemoveWatermarkRequested: (videos, source) => root.deleteWatermarkFromVideo(videos, source)
        }
    }

    Component {
        id: singleMediaDetailsScreen

        Views.SingleMediaDetails {
            viewModel: root.singleMediaStackViewModel
            mediaSortModes: root.mediaSortModes
            primaryButtonText: qsTr("Download a Single Video")
            onPrimaryButtonClicked: root.showSingleMediaQuery("single-media-details")
            onBackRequested: root.popScreen()
            onSubscribeToAuthorRequested: author => {
                root.stackListViewModel.addByNameWithDefaultFilter(author, "subscribe-to-author-single-media-stack-details", true)
                root.showDownloadStartedNotification()
            }
            onSubscribeToAuthorLikedRequested: author => {
                root.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-single-media-stack-details", true)
                root.showDownloadStartedNotification()
            }
            onRemoveWatermarkRequested: (videos, source) => root.deleteWatermarkFromVideo(videos, source)
        }
    }

    Component {
        id: watermarkDetailsScreen

        Views.SingleMediaDetails {
            viewModel: root.stackWithoutWatermarkViewModel
            title: qsTr("Videos Without Watermark")
            primaryButtonText: qsTr("Select file")
            primaryButtonIcon: "qrc:/image/folder.svg"
            receivingText: qsTr("Removing")
            receiving: !!root.stackWithoutWatermarkViewModel && root.stackWithoutWatermarkViewModel.isRemoveInProgress
            onPrimaryButtonClicked: root.chooseVideoAndDeleteWatermark("watermark-details-primary-button")
            onBackRequested: root.popScreen()
            onSubscribeToAuthorRequested: author => {
                root.popScreen()
                root.stackListViewModel.addByNameAndType(author, Application.StackType.User, "subscribe-to-author-watermarks-media-stack-details", true)
            }
            onSubscribeToAuthorLikedRequested: author => {
                root.popScreen()
                root.stackListViewModel.addLikedByName(author, "subscribe-to-liked-author-watermarks-media-stack-details", true)
            }
            onRemoveWatermarkRequested: (videos, source) => root.deleteWatermarkFromVideo(videos, source)
        }
    }

    // ---- Dialogs.

    Component {
        id: singleMediaQueryComponent
        Views.SingleMediaQuery { viewModel: root.viewModel }
    }

    Component {
        id: advancedComponent

        Views.AdvancedSubscribeSettings {
            viewModel: root.viewModel
            onDownloadRequested: {
                root.dialogLoader.closeDialog()
                root.downloadCurrent()
            }
        }
    }

    // The options of a subscription whose stored ones could not be read, chosen again.
    Component {
        id: settingsAgainComponent

        Views.AdvancedSubscribeSettings {
            viewModel: root.viewModel
            title: qsTr("Download Options of %1").arg(root.settingsAgainStack ? Base.String.isolated(root.settingsAgainStack.title) : "")
            downloadAvailable: !!filters && filters.downloadAvailable
            onDownloadRequested: {
                root.dialogLoader.closeDialog()
                if (root.settingsAgainStack)
                    root.settingsAgainStack.setSettingsAgain(filters)
            }
        }
    }

    Component {
        id: settingsComponent

        Views.Settings {
            viewModel: root.settingsViewModel
            loginViewModel: root.loginViewModel
            outputFolderChangeAvailable: !!root.viewModel && !root.viewModel.loading
            onLoginRequested: Qt.callLater(root.login, "settings")
            onLogoutRequested: Qt.callLater(root.logout)
            onSaveOutputFolderRequested: {
                const path = root.chooseOutputFolder()
                if (path !== "")
                    root.saveOutputFolder(path)
            }
        }
    }

    Component {
        id: controlPanelComponent

        Views.ControlPanel {
            viewModel: root.viewModel
            onCloseRequested: root.closeControlPanel()
            onLoginRequested: root.login("control-panel")
            onLogoutRequested: root.logout()
            onAccountSettingsRequested: root.showAccountTab()
            onPreferencesRequested: root.preferencesAction.trigger()
            onDownloadMyAccountRequested: root.downloadMyAccount("control-panel-my-account")
            onDownloadMyLikedRequested: root.downloadMyLiked("control-panel-my-liked")
            onDownloadMyFavoritesRequested: root.downloadMyFavorites("control-panel-my-favorites")
            onDownloadSingleVideoRequested: { root.closeControlPanel(); root.showSingleMediaQuery("control-panel") }
        }
    }

    // ---- The connection badge.

    readonly property var proxy: settingsViewModel ? settingsViewModel.proxySettings.proxy : null
    readonly property string proxyProblem: {
        switch (proxy ? proxy.issue : Application.ProxyViewModel.NoIssue) {
        case Application.ProxyViewModel.InvalidPort:
            return qsTr("The proxy's port is not a number from 1 to 65535. Nothing is sent until the proxy settings are corrected")
        case Application.ProxyViewModel.ReadingPassword:
            return qsTr("The proxy password is being read from the keyring. Nothing is sent until it comes")
        case Application.ProxyViewModel.PasswordOutOfReach:
            return qsTr("The keyring did not give the proxy password. Please enter it in the proxy settings")
        case Application.ProxyViewModel.NoPassword:
            return qsTr("The proxy has a login but no password. Please enter it in the proxy settings")
        }
        return ""
    }

    bottomContent: VitrelViews.ConnectionLostBadge {
        objectName: "connectionLost"
        // A proxy that cannot be used, or that refuses its login, holds back every request, so it is told even
        // before anything is saved: else the search would only find nothing.
        visible: (proxyProblem !== "" || !Base.NetworkReachability.reachable && (root.hasContent || proxyRefused))
                 && !!root.viewModel && !root.viewModel.showOnboarding
        proxyRefused: Base.NetworkReachability.proxyRefusedLogin
        proxyProblem: root.proxyProblem
        onRetryRequested: Base.NetworkReachability.checkNow()
        onProxySettingsRequested: root.showProxyTab()
    }

    // ---- Actions and menus. Entries act on the next turn of the event loop, so that their menu has closed.

    readonly property string ellipsis: "..."

    Controls.Action {
        id: importAction
        text: qsTr("Import Subscriptions") + root.ellipsis
        shortcut: "Shift+Ctrl+O"
        enabled: root.editActionsEnabled && !(root.stacksImport && root.stacksImport.running)
        onTriggered: Qt.callLater(root.importStacks)
    }
    Controls.Action {
        id: exportAction
        text: qsTr("Export Subscriptions") + root.ellipsis
        shortcut: "Shift+Ctrl+S"
        enabled: root.hasStacks
        onTriggered: Qt.callLater(root.exportStacks)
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
        enabled: root.editActionsEnabled && root.hasStacks
        onTriggered: Qt.callLater(() => root.stackListViewModel.updateStacks(false))
    }
    Controls.Action {
        id: pauseAllAction
        text: qsTr("Pause All")
        shortcut: "Ctrl+P"
        enabled: root.editActionsEnabled && root.hasStacks
        onTriggered: Qt.callLater(() => root.stackListViewModel.stopStacks(false))
    }
    Controls.Action {
        id: singleVideoAction
        text: qsTr("Single Video") + root.ellipsis
        shortcut: "Ctrl+D"
        enabled: root.readyForDownload
        onTriggered: Qt.callLater(root.showSingleMediaQuery, "main-menu")
    }
    Controls.Action {
        id: helpCenterAction
        text: qsTr("Help Center")
        shortcut: "F1"
        enabled: !!root.viewModel && root.viewModel.helpCenterAvailable
        onTriggered: Qt.callLater(() => root.viewModel.showHelpCenter())
    }

    fileMenu: Vitrel.Menu {
        title: qsTr("&File")

        Vitrel.MenuItem {
            text: qsTr("Open Directory") + root.ellipsis
            onTriggered: {
                const path = root.chooseOutputFolder()
                if (path !== "")
                    root.saveOutputFolder(path)
            }
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: importAction }
        Vitrel.MenuItem { action: exportAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { action: closeAction }
    }

    editMenu: Vitrel.Menu {
        title: qsTr("&Edit")

        Vitrel.MenuItem {
            text: qsTr("Update Pinned")
            enabled: root.editActionsEnabled && root.hasStacks
            onTriggered: Qt.callLater(() => root.stackListViewModel.updatePinnedStacks(false))
        }
        Vitrel.MenuItem { action: updateAllAction }
        Vitrel.MenuItem { action: pauseAllAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove Watermark") + root.ellipsis
            enabled: root.editActionsEnabled && root.readyForDownload
            onTriggered: Qt.callLater(root.chooseVideoAndDeleteWatermark, "main-menu")
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Remove All Single Videos")
            enabled: root.editActionsEnabled && !!root.singleMediaStackViewModel && root.singleMediaStackViewModel.mediaCount > 0
            onTriggered: Qt.callLater(root.removeAllSingleVideos)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Videos Without Watermark")
            enabled: root.editActionsEnabled && !!root.stackWithoutWatermarkViewModel && root.stackWithoutWatermarkViewModel.mediaCount > 0
            onTriggered: Qt.callLater(root.removeAllVideosWithoutWatermark)
        }
        Vitrel.MenuItem {
            text: qsTr("Remove All Subscriptions")
            enabled: root.editActionsEnabled && root.hasStacks
            onTriggered: Qt.callLater(root.removeAllSubscriptions)
        }
    }

    downloadMenu: Vitrel.Menu {
        title: qsTr("&Download")

        Vitrel.MenuItem { action: singleVideoAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("My Account")
            enabled: root.readyForDownload
            onTriggered: Qt.callLater(root.downloadMyAccount, "main-menu-my-account")
        }
        Vitrel.MenuItem {
            text: qsTr("My Liked Posts")
            enabled: root.readyForDownload
            onTriggered: Qt.callLater(root.downloadMyLiked, "main-menu-my-liked")
        }
        Vitrel.MenuItem {
            text: qsTr("My Favorite Posts")
            enabled: root.readyForDownload
            onTriggered: Qt.callLater(root.downloadMyFavorites, "main-menu-my-favorites")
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

    viewMenu: Vitrel.Menu {
        id: mainViewMenu

        readonly property int mode: root.listFilter ? root.listFilter.filterMode : -1
        readonly property int sortMode: root.listFilter ? root.listFilter.sortMode : -1
        readonly property bool userDefined: sortMode === Application.StackSortMode.UserDefined
        readonly property int order: root.listFilter && !userDefined ? root.listFilter.sortOrder : -1

        function setMode(value) { root.listFilter.filterMode = value }
        function setSort(value) { root.listFilter.sortMode = value }
        function setOrder(value) { root.listFilter.sortOrder = value }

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

    viewDetailsMenu: Vitrel.Menu {
        id: detailsMenu

        readonly property var filter: root.detailsViewModel ? root.detailsViewModel.mediaList : null
        readonly property bool userStack: !!root.detailsViewModel && root.detailsViewModel.stackType === Application.StackType.User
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
            visible: detailsMenu.userStack && root.detailsViewModel.containFavoritesFilter()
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

    toolsMenu: Vitrel.Menu {
        title: qsTr("&Tools")

        Vitrel.MenuItem {
            text: qsTr("Control Panel") + root.ellipsis
            onTriggered: Qt.callLater(root.openControlPanel)
        }
        Vitrel.MenuItem {
            text: (root.loggedIn ? qsTr("Log Out") : qsTr("Log In")) + root.ellipsis
            enabled: !!root.loginViewModel && root.loginViewModel.state !== Application.AuthState.LoadState
            onTriggered: Qt.callLater(() => root.loggedIn ? root.logout() : root.login("main-menu"))
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            action: root.preferencesAction
            text: qsTr("Preferences") + root.ellipsis
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Check for Updates") + root.ellipsis
            enabled: root.softwareUpdateAction.enabled
            onTriggered: Qt.callLater(() => root.softwareUpdateAction.trigger())
        }
    }

    helpMenu: Vitrel.Menu {
        title: qsTr("&Help")

        Vitrel.MenuItem { action: helpCenterAction }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Support")
            enabled: root.supportAction.enabled
            onTriggered: Qt.callLater(() => root.supportAction.trigger())
        }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem { text: qsTr("Open Log Folder"); onTriggered: Qt.callLater(() => root.showLogDirAction.trigger()) }
        Vitrel.MenuSeparator {}
        Vitrel.MenuItem {
            text: qsTr("Twitter")
            enabled: !!root.viewModel && root.viewModel.twitterAvailable
            onTriggered: Qt.callLater(() => root.viewModel.showTwitter())
        }
        Vitrel.MenuItem {
            text: qsTr("Reddit")
            enabled: !!root.viewModel && root.viewModel.redditAvailable
            onTriggered: Qt.callLater(() => root.viewModel.showReddit())
        }
        Vitrel.MenuItem {
            objectName: "aboutEntry"
            text: qsTr("About")
            onTriggered: Qt.callLater(() => root.aboutAction.trigger())
        }
    }
}
