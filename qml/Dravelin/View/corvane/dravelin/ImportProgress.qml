import QtQuick
import QtQuick.Controls as Controls
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.application 1.0 as Application

// The card at the foot of the window that follows an import of subscriptions, with its Cancel.
Rectangle {
    id: root

    property Application.StacksImport stacksImport: null

    readonly property bool counting: !!stacksImport && stacksImport.total > 0

    objectName: "importProgress"
    visible: !!stacksImport && stacksImport.running
    width: 420
    height: column.implicitHeight + 2 * column.anchors.margins
    radius: 8
    color: Gui.Theme.palette.baseColor
    border.color: Gui.Theme.palette.borderColor

    function stageText() {
        if (!stacksImport)
            return ""
        switch (stacksImport.stage) {
        case Application.StacksImport.Reading:
            return counting ? qsTr("Checking the file: %1 of %2 subscriptions").arg(stacksImport.done.toLocaleString())
                                                                                .arg(stacksImport.total.toLocaleString())
                            : qsTr("Reading the file…")
        case Application.StacksImport.Storing:
            return qsTr("Adding to the library: %1 of %2 subscriptions").arg(stacksImport.done.toLocaleString())
                                                                           .arg(stacksImport.total.toLocaleString())
        default:
            return qsTr("Listing the subscriptions: %1 of %2").arg(stacksImport.done.toLocaleString())
                                                              .arg(stacksImport.total.toLocaleString())
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 8

        Gui.Label {
            objectName: "importProgressText"
            width: parent.width
            text: root.stageText()
        }
        Controls.ProgressBar {
            width: parent.width
            indeterminate: !root.counting
            value: root.counting ? root.stacksImport.done / root.stacksImport.total : 0
        }
        Vitrel.Button {
            objectName: "importCancel"
            anchors.right: parent.right
            text: qsTr("Cancel")
            enabled: !!root.stacksImport && root.stacksImport.cancellable
            onClicked: root.stacksImport.cancel()
        }
    }
}
