import QtQuick
import corvane.base 1.0 as Base
import corvane.gui.vitrel.singletones 1.0

// Tells the user when the media item that is its target could not be opened, and offers its folder instead; when
// its folder could not be shown either, offers to copy the file's path; when its file is gone, says so, and whether
// it is being downloaded again or how it is had again; and when the desktop's opener has not answered in a while,
// says that too, as a stuck one never does.
//
// Its handlers lie in a Connections inside it, not in a Connections at its root: Qt runs the functions of a root
// Connections in the context of the file that uses the component, where this file's imports, such as MessageBox,
// are not defined.
QtObject {
    id: message

    // What the message on a gone file that is not being downloaded again advises: for a single video, its link pasted
    // again. Empty where nothing has the file again.
    readonly property string linkAdvice: qsTr("Paste the post's link to download it again.")
    property string goneAdvice: linkAdvice

    // A media item's view model, a stack's, or the folders' that the window shows for itself.
    property var target: null

    readonly property Connections handlers: Connections {
        target: message.target
        ignoreUnknownSignals: true

        function onShowFailed() {
            const item = message.target
            MessageBox.show({
                title: qsTr("Can't show the folder"),
                text: qsTr("No file manager on this computer could show %1.").arg(Base.String.isolated(item.filePath)),
                buttons: [{ text: qsTr("Copy Path"), role: "accept", action: () => item.copyFilePath() },
                          { text: qsTr("Close"), role: "reject" }],
                icon: "warning"
            })
        }

        function onOpenFailed() {
            const item = message.target
            MessageBox.show({
                title: qsTr("Can't open file"),
                text: qsTr("The file could not be opened: there is no program on this computer that opens it, or the file was moved or deleted."),
                buttons: [{ text: qsTr("Show in Folder"), role: "accept", action: () => item.show() },
                          { text: qsTr("Close"), role: "reject" }],
                icon: "warning"
            })
        }

        function onOpenLate() {
            const item = message.target
            MessageBox.show({
                title: qsTr("The file has not opened yet"),
                text: qsTr("The desktop has not answered yet whether a program opens %1. If none shows it, the desktop's opener may be stuck: open the file from its folder instead.").arg(Base.String.isolated(item.filePath)),
                buttons: [{ text: qsTr("Copy Path"), role: "accept", action: () => item.copyFilePath() },
                          { text: qsTr("Close"), role: "reject" }],
                icon: "information"
            })
        }

        function onShowLate() {
            const item = message.target
            MessageBox.show({
                title: qsTr("The folder has not opened yet"),
                text: qsTr("The desktop has not answered yet whether it shows %1 in its folder. If no folder opens, the desktop's opener may be stuck: the path can be copied instead.").arg(Base.String.isolated(item.filePath)),
                buttons: [{ text: qsTr("Copy Path"), role: "accept", action: () => item.copyFilePath() },
                          { text: qsTr("Close"), role: "reject" }],
                icon: "information"
            })
        }

        function onFileGone(fetchingAgain) {
            const item = message.target
            const path = Base.String.isolated(item.filePath)
            MessageBox.show({
                title: qsTr("File not found"),
                text: fetchingAgain
                      ? qsTr("%1 is no longer there as it was saved: it was moved, deleted or changed. It is being downloaded again.").arg(path)
                      : [qsTr("%1 is no longer there: it was moved or deleted.").arg(path), message.goneAdvice].filter(text => text !== "").join(" "),
                buttons: [{ text: qsTr("Close"), role: "reject" }],
                icon: "warning"
            })
        }
    }
}
