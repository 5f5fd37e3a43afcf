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

    function blocking(title, text, buttons) {
        MessageBox.show({ title, text, buttons, icon: "error", closable: false, priority: "highest" })
    }

    function processState() {
        if (!viewModel)
            return
        const quitButton = { text: qsTr("Quit"), role: "reject", action: quit }
        const backupButton = keepOpen => ({ text: qsTr("Backup and Reset"), role: "critical", keepOpen,
                                            action: () => viewModel.backupAndReset() })
        switch (viewModel.state) {
        case Application.MainViewModel.MigrationFailed:
            return blocking(qsTr("Data migration error"),
                            qsTr("Downgrade to an older version of %1 or backup the information and remain on the current version with all data reset. If the issue persists, contact support.").arg(Qt.application.name),
                            [quitButton, backupButton(false)])
        case Application.MainViewModel.DowngradeRegistered:
            return blocking(qsTr("Update to the latest version"),
                            qsTr("The current version is too old to load the database. Please update to the latest version or backup the information and remain on the current version with all data reset."),
                            [{ text: qsTr("Update"), role: "accept", keepOpen: true,
                               action: () => { if (viewModel.checkUpdates) viewModel.checkUpdates() } },
                             backupButton(false), quitButton])
        case Application.MainViewModel.DatabaseCreatingFailed:
            return blocking(qsTr("Database creation error"),
                            qsTr("An error occurred while creating a database. You can backup the current database and reset the output folder or quit and try again. If the issue persists, contact support."),
                            [quitButton, backupButton(true)])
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
            MessageBox.close()
            Qt.callLater(reportAppDbFailure)
            if (Base.CrashDump.sendCrashAttachments === Base.CrashDump.Uninitialized
                    && Base.CrashDump.numberOfCrashes > 0)
                Qt.callLater(askForCrashAttachments)
            return
        }
    }

    property bool appDbFailureReported: false

    // The notifications and the news live in a database of their own, in the output folder. Told once for each
    // failure, and only when it stays closed: a retry with the damaged file moved aside may have mended it. Told when
    // the start is done, as the end of the start closes what is open, and a failure of the start has its own message.
    function reportAppDbFailure(newFailure) {
        if (newFailure)
            appDbFailureReported = false
        if (!viewModel || appDbFailureReported || viewModel.state !== Application.MainViewModel.DoneState
                || !viewModel.appDatabaseFailed())
            return
        appDbFailureReported = true
        MessageBox.show({
            title: qsTr("Database creation error"),
            text: qsTr("An error occurred while creating a database. Notifications and news will not be kept until %1 can write to its output folder. You can choose another output folder or continue without them. If the issue persists, contact support.").arg(Qt.application.name),
            buttons: [{ text: qsTr("Continue"), role: "accept" },
                      { text: qsTr("Choose New Folder"), role: "reject",
                        action: () => { if (root.changeOutputFolder) root.changeOutputFolder() } }],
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
