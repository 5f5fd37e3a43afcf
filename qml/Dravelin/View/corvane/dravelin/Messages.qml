import QtQuick
import corvane.base 1.0 as Base
import corvane.mvvm 1.0 as Mvvm
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application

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
        const quitButton = { text: qsTr("Quit"), role: "reject", action: quit }
        const backupButton = keepOpen => ({ text: qsTr("Backup and Reset"), role: "critical", keepOpen,
                                            action: () => viewModel.backupAndReset() })
        const retryButton = { text: qsTr("Retry"), role: "accept", action: () => viewModel.retryLoading() }
        // A choice that is cancelled leaves the library where it was, and its message comes back.
        const shownState = viewModel.state
        const chooseButton = { text: qsTr("Choose Another Folder"), role: "info", action: () => {
            if (root.changeOutputFolder)
                root.changeOutputFolder()
            if (viewModel.state === shownState)
                Qt.callLater(processState)
        } }
        // What keeps the library from loading and is none of its own fault: nothing is moved or reset for it.
        const unusable = text => blocking(qsTr("The library cannot be opened"), text,
                                          [retryButton, chooseButton, quitButton])
        const folder = viewModel.outputFolder
        switch (viewModel.state) {
        case Application.MainViewModel.MigrationFailed:
            return blocking(qsTr("Data migration error"),
                            qsTr("Downgrade to an older version of %1 or backup the information and remain on the current version with all data reset. If the issue persists, contact support.").arg(Qt.application.name),
                            [quitButton, backupButton(false)])
        case Application.MainViewModel.DowngradeRegistered:
            return blocking(qsTr("Update to the latest version"),
                            qsTr("The library in %1 was written by a newer version of %2, which this one cannot read. Please update to the latest version, or choose another output folder.").arg(folder).arg(Qt.application.name),
                            [{ text: qsTr("Update"), role: "accept", keepOpen: true,
                               action: () => { if (viewModel.checkUpdates) viewModel.checkUpdates() } },
                             chooseButton, quitButton])
        case Application.MainViewModel.DatabaseCreatingFailed:
            return unusable(qsTr("An error occurred while creating a database in %1. You can try again, choose another output folder or quit. If the issue persists, contact support.").arg(folder))
        case Application.MainViewModel.LibraryInUse:
            return unusable(qsTr("The library in %1 is in use by another running %2. Close it and try again, or choose another output folder.").arg(folder).arg(Qt.application.name))
        case Application.MainViewModel.DatabaseInUse:
            return unusable(qsTr("The library in %1 is in use by another program. Close that program and try again, or choose another output folder.").arg(folder))
        case Application.MainViewModel.OutputFolderNotWritable:
            return unusable(qsTr("%1 cannot write to the output folder %2. Make it writable and try again, or choose another output folder.").arg(Qt.application.name).arg(folder))
        case Application.MainViewModel.OutputFolderNotAFolder:
            return unusable(qsTr("The output folder %1 is a file, not a folder. It was left as it is. Choose another output folder.").arg(folder))
        case Application.MainViewModel.NotALibrary:
            return unusable(qsTr("The database in %1 is not a %2 library. It was left as it is. Choose another output folder.").arg(folder).arg(Qt.application.name))
        case Application.MainViewModel.OutputFolderLinkLoop:
            return unusable(qsTr("The output folder %1 is a link that leads round to itself, and to no folder. It was left as it is. Mend the link, or choose another output folder.").arg(folder))
        case Application.MainViewModel.LibraryJournalNotAFile:
            return unusable(qsTr("The library's journal %1 is not a file: a folder or something else stands in its place. It was left as it is. Move it away and try again, or choose another output folder.").arg(viewModel.libraryJournal))
        case Application.MainViewModel.LibraryJournalNotWritable:
            return unusable(qsTr("%1 cannot read and write the library's journal %2. Make it writable and try again, or choose another output folder.").arg(Qt.application.name).arg(viewModel.libraryJournal))
        case Application.MainViewModel.OutputFolderTooLong:
            return unusable(qsTr("The output folder %1 is too long to hold a library: its path may have at most %2 bytes. Choose a shorter output folder.").arg(folder).arg(viewModel.maxOutputFolderLength))
        case Application.MainViewModel.OutputFolderMissing:
            return blocking(qsTr("The output folder is missing"),
                            qsTr("The output folder %1 is not there. If it is on a drive that is not connected, connect it and try again. You can also choose another output folder, or start an empty library in its place.").arg(folder),
                            [retryButton, chooseButton,
                             { text: qsTr("Start Empty Library"), role: "info", action: () => viewModel.makeOutputFolder() },
                             quitButton])
        case Application.MainViewModel.OutputFolderLost:
            return blocking(qsTr("The output folder has gone"),
                            qsTr("The output folder %1 or its library was moved, removed or replaced while in use. Every download has been stopped, and nothing more is saved until the library is back. Put it back and try again, or choose another output folder.").arg(folder),
                            [retryButton, chooseButton, quitButton])
        case Application.MainViewModel.DatabaseDamaged:
            return blocking(qsTr("The library is damaged"),
                            qsTr("The library in %1 is damaged and cannot be read. You can back it up and reset the output folder: the whole folder is kept under a new name, and an empty library takes its place. Or quit and try again. If the issue persists, contact support.").arg(folder),
                            [quitButton, backupButton(false)])
        case Application.MainViewModel.DatabaseLoadingFailed:
            return blocking(qsTr("Data loading error"),
                            qsTr("An error occurred while loading data. You can backup the current database and reset the output folder or quit and try again. If the issue persists, contact support."),
                            [quitButton, backupButton(false)])
        case Application.MainViewModel.DatabaseInternalBackupFailed:
            return MessageBox.show({
                title: qsTr("Database backup error"),
                text: qsTr("An error occurred while backing up the database. You can try to restart the application or continue working without the backup. If the issue persists, contact support."),
                buttons: [{ text: qsTr("Continue"), role: "accept" },
                          { text: qsTr("Quit"), role: "critical", action: () => Mvvm.Dialog.quitApplication() }],
                icon: "warning"
            })
        // The "с" of "oсcurred" in the next two texts is Cyrillic: it is their key in the translation catalogs,
        // which show them in Latin letters, so it stays as it is.
        case Application.MainViewModel.BackupFailed:
            return blocking(qsTr("Backup error"),
                            qsTr("An error oсcurred while backing up the data. You can choose another output folder or quit the application and try again. If the issue persists, contact support."),
                            [quitButton, { text: qsTr("Choose New Folder"), role: "accept",
                                           action: () => { if (root.changeOutputFolder) root.changeOutputFolder() } }])
        case Application.MainViewModel.SettingsLoadFailed:
            return blocking(qsTr("Settings loading error"),
                            qsTr("An error oсcurred while loading settings. Please check your Internet connection and restart the application. If the issue persists, contact support."),
                            [quitButton])
        case Application.MainViewModel.DoneState:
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
    }

    // Where the backup has put the old output folder, told once the empty library has loaded.
    function reportBackup() {
        const backup = viewModel.backupFolder
        viewModel.forgetBackupFolder()
        MessageBox.show({
            title: qsTr("The library was backed up"),
            text: qsTr("The old output folder, with everything in it, is now %1. An empty library has taken its place in %2.").arg(backup).arg(viewModel.outputFolder),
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

    function appDbFailureText() {
        const file = Base.String.isolated(viewModel.appDatabaseFile())
        const name = Qt.application.name
        switch (viewModel.appDatabaseFailure()) {
        case Application.MainViewModel.ForeignFile:
            return qsTr("%1 is not a database of %2, and is left as it is. Notifications and news will not be kept until it is moved away. You can choose another output folder or continue without them.").arg(file).arg(name)
        case Application.MainViewModel.FileInUse:
            return qsTr("%1 is in use by another program. Notifications and news will not be kept until it is free. You can choose another output folder or continue without them.").arg(file)
        case Application.MainViewModel.Damaged:
            return qsTr("%1 is damaged. Notifications and news will not be kept until it is moved aside and a new one takes its place. Nothing is moved unless you choose Move Aside.").arg(file)
        case Application.MainViewModel.NotWritable:
            return qsTr("%2 cannot write %1. Notifications and news will not be kept until it can. You can choose another output folder or continue without them.").arg(file).arg(name)
        default:
            return qsTr("An error occurred while creating a database. Notifications and news will not be kept until %1 can write to its output folder. You can choose another output folder or continue without them. If the issue persists, contact support.").arg(name)
        }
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
        const buttons = [{ text: qsTr("Continue"), role: "accept" },
                         { text: qsTr("Choose New Folder"), role: "reject",
                           action: () => { if (root.changeOutputFolder) root.changeOutputFolder() } }]
        // A new database that fails too is told again.
        if (viewModel.appDatabaseFailure() === Application.MainViewModel.Damaged)
            buttons.splice(1, 0, { text: qsTr("Move Aside"), role: "reject",
                                   action: () => { if (!viewModel.resetAppDatabase()) appDbFailed() } })
        MessageBox.show({
            title: qsTr("Database creation error"),
            text: appDbFailureText(),
            buttons: buttons,
            icon: "warning"
        })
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
