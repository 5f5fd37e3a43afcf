import QtQuick
import corvane.gui.vitrel.singletones 1.0
import corvane.mvvm 1.0 as Mvvm
import corvane.application 1.0 as Application
// The value type of the messages, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0
import "." as Views

// Exporting the subscriptions to a file and importing them from one, and what the user is told of it.
Item {
    id: stacksFiles

    required property Views.MainActions actions
    readonly property string exportFilter: Qt.application.name + qsTr(" Export Files (*.dvl);;Text Files (*.txt);;All Files (*.*)")
    property string importedPath

    objectName: "stacksFiles"
    visible: false

    // Tells what an export or an import did, as its view model words it.
    function tell(message: libraryMessage) {
        MessageBox.show({ title: message.title, text: message.text, icon: message.icon,
                          buttons: [{ text: qsTr("Close"), role: "reject" }] })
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

    // The one place where an import ends, whether it never began or ran to its end. A cancelled one is told nothing.
    function importFinished(result, added, problem, listedAlready) {
        const message = actions.stacksImport.message(result, importedPath, added, problem, listedAlready)
        if (message.title !== "")
            tell(message)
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
        tell(actions.stacksExport.message(result, path, count, problem))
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
