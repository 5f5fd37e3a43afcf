import QtQuick
import corvane.gui.vitrel.singletones 1.0
import corvane.mvvm 1.0 as Mvvm
import corvane.application 1.0 as Application
import "." as Views

// Exporting the subscriptions to a file and importing them from one, and what the user is told of it.
Item {
    id: stacksFiles

    required property Views.MainActions actions
    required property Views.Texts errorTexts
    readonly property string exportFilter: Qt.application.name + qsTr(" Export Files (*.dvl);;Text Files (*.txt);;All Files (*.*)")
    property string importedPath

    objectName: "stacksFiles"
    visible: false

    // Tells what an export or an import did: with which file, and how many subscriptions; of an import also why it
    // added fewer than its file holds.
    function reportStacksFile(exported, path, count, listedAlready = 0) {
        const done = (exported ? qsTr("%n subscription(s) saved to %1", "", count)
                               : qsTr("%n subscription(s) added from %1", "", count)).arg(path)
        const reason = exported ? "" : importReason(count, listedAlready)
        MessageBox.show({
            title: exported ? qsTr("Subscriptions Exported") : qsTr("Subscriptions Imported"),
            text: reason !== "" ? done + "\n\n" + reason : done,
            icon: "information",
            buttons: [{ text: qsTr("Close"), role: "reject" }]
        })
    }

    function importReason(added, listedAlready) {
        if (listedAlready > 0)
            return added === 0 ? qsTr("All %n subscription(s) of the file are in the list already.", "", listedAlready)
                               : qsTr("%n subscription(s) of the file were in the list already.", "", listedAlready)
        return added === 0 ? qsTr("The file holds no subscriptions.") : ""
    }

    function importStacks() {
        const path = Mvvm.Dialog.showOpenDialog(true, exportFilter, "", qsTr("Import Subscriptions"))[0] ?? ""
        if (path === "")
            return
        importedPath = path
        const result = actions.viewModel.importStacks(path)
        if (result !== Application.ImportExportStacksResult.Success)
            importFinished(result, 0, "", 0)
    }

    // The one place where an import ends, whether it never began or ran to its end.
    function importFinished(result, added, problem, listedAlready) {
        if (result === Application.ImportExportStacksResult.Cancelled)
            return
        if (result === Application.ImportExportStacksResult.Success)
            return reportStacksFile(false, importedPath, added, listedAlready)
        const error = stacksFiles.errorTexts.importStacksErrorDescription(result, importedPath)
        MessageBox.show({ title: error.title, text: problem !== "" ? error.description + "\n\n" + problem : error.description,
                          icon: "error", buttons: [{ text: qsTr("Close"), role: "reject" }] })
    }

    function exportStacks() {
        const proposed = `${Qt.application.name} ${qsTr("subscriptions")} ${Qt.formatDate(new Date(), "yyyy-MM-dd")}.dvl`
        const path = Mvvm.Dialog.showSaveDialog(exportFilter, "", qsTr("Export Subscriptions"), proposed)
        if (path === "")
            return
        const result = actions.viewModel.exportStacks(path)
        if (result !== Application.ImportExportStacksResult.Success)
            exportFinished(result, path, 0, "")
    }

    // The one place where an export ends, whether it never began or ran to its end; `problem` is the system's cause
    // of a failed write, or empty.
    function exportFinished(result, path, count, problem) {
        if (result === Application.ImportExportStacksResult.Success)
            return reportStacksFile(true, path, count)
        MessageBox.show({ title: stacksFiles.errorTexts.exportStacksErrorDescription(result),
                          text: stacksFiles.errorTexts.exportStacksProblem(path, problem),
                          icon: "error", buttons: [{ text: qsTr("Close"), role: "reject" }] })
    }

    Connections {
        target: stacksFiles.actions.stacksImport
        function onFinished(result, added, problem, listedAlready) {
            stacksFiles.importFinished(result, added, problem, listedAlready)
        }
    }
    Connections {
        target: stacksFiles.actions.stacksExport
        function onFinished(result, path, count, problem) {
            stacksFiles.exportFinished(result, path, count, problem)
        }
    }
}
