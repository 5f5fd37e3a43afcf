import QtQuick
import corvane.mvvm 1.0 as Mvvm
import corvane.notification 1.0 as Notification
import corvane.gui.vitrel.singletones 1.0
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.application 1.0 as Application
import "." as Views

// What the views of the main window ask of it: the view models they work on, the state that their entries and
// buttons follow, and the actions that more than one of them offers. Each view is handed this object; what it shows
// of its own, it asks of its own view model.
QtObject {
    id: actions

    required property var viewModel
    // The window, with its screens, its dialog, its control panel and its actions.
    required property VitrelViews.MainLayout layout
    required property Views.Messages messages
    required property Component settingsDialog
    required property Component singleMediaQueryDialog
    required property Component stackDetailsScreen

    readonly property var stackListViewModel: viewModel ? viewModel.stackListViewModel : null
    readonly property var singleMediaStackViewModel: stackListViewModel ? stackListViewModel.singleMediaStackViewModel : null
    readonly property var stackWithoutWatermarkViewModel: stackListViewModel ? stackListViewModel.stackWithoutWatermarkViewModel : null
    readonly property Application.SettingsViewModel settingsViewModel: viewModel ? viewModel.settingsViewModel : null
    readonly property Application.LoginViewModel loginViewModel: viewModel ? viewModel.loginViewModel : null
    readonly property Application.StacksImport stacksImport: viewModel ? viewModel.stacksImport : null
    readonly property Application.StacksExport stacksExport: viewModel ? viewModel.stacksExport : null
    readonly property var listFilter: stackListViewModel ? stackListViewModel.listFilter : null
    property Application.MediaStackViewModel detailsViewModel: null
    // The stack whose unreadable settings are being set again.
    property Application.MediaStackViewModel settingsAgainStack: null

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

    objectName: "mainActions"

    // Without the tick of a notice of success: the download may yet fail.
    function showDownloadStartedNotification() {
        Notification.Center.pushShortTermNotification(qsTr("Download started"), Notification.NotificationType.Information)
    }

    // `quit`, if given, is what Ctrl+Q does while the question is up, in place of the window's Quit.
    function question(title, text, buttons, quit) {
        MessageBox.show({ title, text, buttons, icon: "question", quit })
    }

    function quitConfirmedApplication() {
        quitConfirmed = true
        Mvvm.Dialog.quitApplication()
    }

    // Tells why the folder cannot be the output folder, and then does `then`, if it is given.
    function refuseOutputFolder(problem, then) {
        MessageBox.show({ title: qsTr("This folder cannot be the output folder"), text: problem, icon: "warning",
                          buttons: [{ text: qsTr("OK"), role: "accept", default: true, action: then }] })
    }

    // The library of the new folder takes the place of the current one in the window: the question says so.
    function saveOutputFolder(path) {
        const prepared = settingsViewModel.prepareOutputPath(path)
        if (prepared === settingsViewModel.outputFolder)
            return
        const problem = settingsViewModel.outputFolderProblem(path)
        if (problem !== "")
            return refuseOutputFolder(problem)
        question(qsTr("Reset the output folder?"),
                 qsTr("All future downloads will be saved to %1").arg(`"${prepared}".`) + "\n\n"
                 + qsTr("The window then shows the subscriptions of the library in that folder. Those of %1 stay there, and come back when you choose that folder again.")
                       .arg(`"${settingsViewModel.outputFolder}"`),
                 [{ text: qsTr("Reset"), role: "accept", action: () => settingsViewModel.resetOutputFolder(path) },
                  { text: qsTr("Cancel"), role: "reject" }])
    }

    function chooseOutputFolder() {
        return Mvvm.Dialog.showDirectoryDialog(settingsViewModel.outputFolder, qsTr("Save To"))
    }

    function chooseAndSaveOutputFolder() {
        const path = chooseOutputFolder()
        if (path !== "")
            saveOutputFolder(path)
    }

    function changeOutputFolder() {
        const path = chooseOutputFolder()
        const problem = path !== "" ? settingsViewModel.outputFolderProblem(path) : ""
        if (problem !== "")
            refuseOutputFolder(problem, () => Qt.callLater(messages.processState))
        else if (path !== "")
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
        layout.dialogLoader.showDialog(settingsDialog)
        if (layout.dialogLoader.item)
            // The dialog's loader holds the settings window, held as an object.
            layout.dialogLoader.item.showAccountTab() // qmllint disable type
    }

    function showProxyTab() {
        layout.dialogLoader.showDialog(settingsDialog)
        if (layout.dialogLoader.item)
            // The dialog's loader holds the settings window, held as an object.
            layout.dialogLoader.item.showProxyTab() // qmllint disable type
    }

    function viewStackWithFeedByAuthor(author) {
        listFilter.filterMode = Application.StackListFilter.All
        viewStack(stackListViewModel.findStackByNameWithFeed(author))
    }

    function viewStackWithLikedByAuthor(author) {
        listFilter.filterMode = Application.StackListFilter.All
        viewStack(stackListViewModel.findStackByNameWithLiked(author))
    }

    function viewStack(id) {
        if (layout.screens.depth > 1)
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
        layout.dialogLoader.showDialog(singleMediaQueryDialog)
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
        layout.screens.push(stackDetailsScreen)
        layout.showViewMenu(true)
    }

    function pushScreen(screen) {
        layout.screens.push(screen)
    }

    function popScreen() {
        layout.screens.pop()
        layout.showViewMenu(false)
    }

    // The current screen's download: the search query's, or the placeholder's.
    function downloadCurrent() {
        const screen = layout.screens.currentItem
        // The screens are of several kinds; those that can download have `download`.
        if (screen && screen.download) // qmllint disable type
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
            askToQuit(text)
            return false
        }
        // An export that its disk holds would be given up by the end, and leave its unfinished file behind.
        if (stacksExport && stacksExport.running && !quitConfirmed) {
            askToQuit(qsTr("The export of your subscriptions has not finished. If you quit now, its file is not written, and an unfinished file may stay beside it."))
            return false
        }
        return true
    }

    // The question before a quit that would give up work under way, which `text` names.
    function askToQuit(text) {
        // Ctrl+Q, which asked, answers as Quit does.
        question(qsTr("Are you sure that you want to quit?"), text,
                 [{ text: qsTr("Quit"), role: "accept", action: quitConfirmedApplication },
                  { text: qsTr("Cancel"), role: "reject" }], quitConfirmedApplication)
    }
}
