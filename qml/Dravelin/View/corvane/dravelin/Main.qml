import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.mvvm 1.0 as Mvvm
import corvane.notification 1.0 as Notification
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
        dialogLoader.showDialog(dialogSet.settings)
        if (dialogLoader.item)
            dialogLoader.item.showAccountTab()
    }

    function showProxyTab() {
        dialogLoader.showDialog(dialogSet.settings)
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
        // The "С" of the title is Cyrillic: it is the key of the text in the translation catalogs, which show it in
        // Latin letters, so it stays as it is.
        const videos = Mvvm.Dialog.showOpenDialog(false, "*.avi *.mkv *.wmv *.mp4 *.m4v *.flv *.3gp *.mpg *.mpeg *.webm *.ts *.m2ts *.dv *.mov *.qt *.divx",
                                                  settingsViewModel.outputFolder, qsTr("Сhoose videos"))
        if (videos.length > 0)
            deleteWatermarkFromVideo(videos, source)
    }

    function showSingleMediaQuery(source) {
        dialogLoader.showDialog(dialogSet.singleMediaQuery)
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

    function removeAllSubscriptions() {
        question(qsTr("Are you sure that you want to remove all subscriptions?"), qsTr("You can't undo this action."),
                 [{ text: qsTr("Remove"), role: "accept", action: () => stackListViewModel.removeStacks() },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function showDetails(stack) {
        detailsViewModel = stack
        screens.push(screenSet.stackDetails)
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
    initialScreen: viewModel && viewModel.showOnboarding ? screenSet.onboarding : screenSet.mainScreen
    controlPanel: dialogSet.controlPanel
    advertisementShown: root.hasStacks && !!viewModel && !viewModel.showOnboarding
    // The onboarding's words fill the window.
    popUpsShown: !viewModel || !viewModel.showOnboarding
    settingsView: dialogSet.settings

    Gui.Tooltip { id: windowTooltip; objectName: "windowTooltip"; z: 300 }
    Views.Texts { id: texts; loggedIn: root.loggedIn }
    Views.Messages {
        id: messages
        viewModel: root.viewModel
        changeOutputFolder: root.changeOutputFolder
        onQuitConfirmed: root.quitConfirmed = true
    }
    Views.WinExtras { viewModel: root.viewModel }
    Views.Dialogs { id: dialogSet; main: root }
    Views.Screens { id: screenSet; main: root; dialogs: dialogSet }
    Views.SingleVideoWindow { main: root; errorTexts: texts }
    Views.StacksFiles { id: stacksFiles; main: root; errorTexts: texts }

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
    Views.ImportProgress {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        z: 200
        stacksImport: root.stacksImport
    }
    Connections {
        target: root.stackListViewModel
        function onViewStackRequested(index) { if (root.screens.depth > 1) root.popScreen() }
    }

    // ---- The connection badge.

    readonly property var proxy: settingsViewModel ? settingsViewModel.proxySettings.proxy : null
    bottomContent: VitrelViews.ConnectionLostBadge {
        objectName: "connectionLost"
        // A proxy that cannot be used, or that refuses its login, holds back every request, as a clock far off does
        // for every secure one, even where a plain address answers: each is told even before anything is saved, else
        // the search would only find nothing.
        visible: (proxyProblem !== "" || clockWrong
                  || !Base.NetworkReachability.reachable && (root.hasContent || proxyRefused))
                 && !!root.viewModel && !root.viewModel.showOnboarding
        proxyRefused: Base.NetworkReachability.proxyRefusedLogin
        clockWrong: Base.NetworkReachability.clockLooksWrong
        proxyProblem: texts.proxyProblem(root.proxy)
        onRetryRequested: Base.NetworkReachability.checkNow()
        onProxySettingsRequested: root.showProxyTab()
    }

    // ---- Menus.

    Views.MainMenus { id: menus; main: root; files: stacksFiles }
    fileMenu: menus.file
    editMenu: menus.edit
    downloadMenu: menus.download
    viewMenu: menus.stacksView
    viewDetailsMenu: menus.detailsView
    toolsMenu: menus.tools
    helpMenu: menus.help
}
