import QtQuick
import corvane.base 1.0 as Base
import corvane.mvvm 1.0 as Mvvm
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application
// The value type of the state's message, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0

// The blocking dialogs of the main view model's failure states, closed again when it is done.
QtObject {
    id: root

    required property var viewModel
    // Asks the user for another output folder.
    property var changeOutputFolder: null

    signal quitConfirmed()

    function quit() {
        quitConfirmed()
        Mvvm.Dialog.quitApplication()
    }

    // Whether the message box holds a failure state's message, which the end of the start closes. Another message,
    // such as that of the window's database, may already stand there when the end is handled again.
    property bool blockingShown: false

    // Ctrl+Q quits, as the Quit button does.
    function blocking(title, text, buttons) {
        blockingShown = true
        MessageBox.show({ title, text, buttons, icon: "error", closable: false, priority: "highest", quit })
    }

    function processState() {
        if (!viewModel)
            return
        if (viewModel.state === Application.MainViewModel.DoneState) {
            if (blockingShown)
                MessageBox.close()
            blockingShown = false
            if (viewModel.backupFolder !== "")
                Qt.callLater(reportBackup)
            Qt.callLater(reportAppDbFailure)
            if (Base.CrashDump.sendCrashAttachments === Base.CrashDump.Uninitialized
                    && Base.CrashDump.numberOfCrashes > 0)
                Qt.callLater(askForCrashAttachments)
            return
        }
        showStateMessage(viewModel.stateMessage, viewModel.state)
    }

    // A state without a message has none to show. The buttons are made elsewhere: qmllint checks the members of a
    // typed argument only in a function without a closure in it.
    function showStateMessage(message: libraryMessage, shownState: int): void {
        if (message.title === "")
            return
        const buttons = stateButtons(message.buttons, shownState)
        if (message.blocking)
            return blocking(message.title, message.text, buttons)
        MessageBox.show({ title: message.title, text: message.text, buttons, icon: message.icon })
    }

    // The message box's buttons of the message of `shownState`.
    function stateButtons(buttons, shownState) {
        return buttons.map(button => ({ text: button.text, role: button.role, keepOpen: button.keepOpen,
                                        action: stateAction(button.action, shownState) }))
    }

    // What a button of the message of `shownState` does.
    function stateAction(action, shownState) {
        switch (action) {
        case Application.MainViewModel.QuitAction:
            return quit
        case Application.MainViewModel.QuitAtOnceAction:
            return () => Mvvm.Dialog.quitApplication()
        case Application.MainViewModel.BackupAndResetAction:
            return () => viewModel.backupAndReset()
        case Application.MainViewModel.RetryAction:
            return () => viewModel.retryLoading()
        // A choice that is cancelled leaves the library where it was, and its message comes back.
        case Application.MainViewModel.ChooseAnotherFolderAction:
            return () => {
                if (root.changeOutputFolder)
                    root.changeOutputFolder()
                if (viewModel.state === shownState)
                    Qt.callLater(processState)
            }
        case Application.MainViewModel.ChooseNewFolderAction:
            return () => { if (root.changeOutputFolder) root.changeOutputFolder() }
        case Application.MainViewModel.UpdateAction:
            return () => viewModel.checkUpdates()
        case Application.MainViewModel.StartEmptyLibraryAction:
            return () => viewModel.makeOutputFolder()
        }
        return null
    }

    // Where the backup has put the old output folder, told once the empty library has loaded.
    function reportBackup() {
        const backup = viewModel.backupFolder
        viewModel.forgetBackupFolder()
        MessageBox.show({
            title: qsTr("The library was backed up"),
            text: Base.String.filled(qsTr("The old output folder, with everything in it, is now %1. An empty library has taken its place in %2."),
                                     backup, viewModel.outputFolder),
            buttons: [{ text: qsTr("OK"), role: "accept" }],
            icon: "information"
        })
    }

    // A failure of the window's database whose signal has come and that has not been told yet.
    property bool appDbFailurePending: false
    property bool appDbFailureHeard: false

    // The database may have failed before this view was made, when its signal came to nobody: it is told as if it
    // had been heard.
    Component.onCompleted: {
        if (!appDbFailureHeard && viewModel && viewModel.appDatabaseFailed())
            appDbFailurePending = true
    }

    // The database's own signal of a failure. It may come before the end of the start or after it, since the database
    // opens on a thread of its own.
    function appDbFailed() {
        appDbFailureHeard = true
        appDbFailurePending = true
        reportAppDbFailure()
    }

    // The notifications and the news live in a database of their own, in the output folder. Told once for each
    // failure, and only when it stays closed: a retry with the damaged file moved aside may have mended it. Told when
    // the start is done, as the end of the start closes what is open, and a failure of the start has its own message.
    function reportAppDbFailure() {
        if (!viewModel || !appDbFailurePending || viewModel.state !== Application.MainViewModel.DoneState
                || !viewModel.appDatabaseFailed())
            return
        appDbFailurePending = false
        const message = viewModel.appDatabaseMessage()
        const buttons = message.buttons.map(button => ({ text: button.text, role: button.role,
                                                         action: appDbAction(button.action) }))
        MessageBox.show({ title: message.title, text: message.text, buttons, icon: message.icon })
    }

    // What a button of the message of the window's database does.
    function appDbAction(action) {
        switch (action) {
        // A new database that fails too is told again.
        case Application.MainViewModel.AppDatabaseMoveAsideAction:
            return () => { if (!viewModel.resetAppDatabase()) appDbFailed() }
        case Application.MainViewModel.AppDatabaseChooseFolderAction:
            return () => { if (root.changeOutputFolder) root.changeOutputFolder() }
        }
        return null
    }

    // Asked once, after the first crash: the answer is kept, and the log files go with every later report or none.
    function askForCrashAttachments() {
        const answer = value => () => { Base.CrashDump.sendCrashAttachments = value }
        MessageBox.show({
            title: qsTr("Submitting log files"),
            text: qsTr("%1 closed unexpectedly, and a report of the crash will be sent to help fix it. May the log files be attached to this and future reports? They tell what %1 was doing, and may contain the names of the accounts and links you downloaded.").arg(Qt.application.name),
            buttons: [{ text: qsTr("Allow"), role: "accept", action: answer(Base.CrashDump.Send) },
                      { text: qsTr("Deny"), role: "reject", action: answer(Base.CrashDump.DoNotSend) }],
            icon: "question",
            closable: false
        })
    }
}
