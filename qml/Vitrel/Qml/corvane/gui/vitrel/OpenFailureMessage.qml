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

    // Shows the row of `failure` of the target's file, whose buttons act on the target.
    function tell(failure) {
        const item = message.target
        const told = Base.OpenFailureOutcome.message(failure, item.filePath, message.goneAdvice)
        const actionOf = action => {
            switch (action) {
            case Base.OpenFailureOutcome.CopyPathAction:
                return () => item.copyFilePath()
            case Base.OpenFailureOutcome.ShowInFolderAction:
                return () => item.show()
            }
            return null
        }
        MessageBox.show({
            title: told.title,
            text: told.text,
            buttons: told.buttons.map(button => ({ text: button.text, role: button.role, action: actionOf(button.action) })),
            icon: told.icon
        })
    }

    readonly property Connections handlers: Connections {
        target: message.target
        ignoreUnknownSignals: true

        function onShowFailed() { message.tell(Base.OpenFailureOutcome.ShowFailed) }
        function onOpenFailed() { message.tell(Base.OpenFailureOutcome.OpenFailed) }
        function onOpenLate() { message.tell(Base.OpenFailureOutcome.OpenLate) }
        function onShowLate() { message.tell(Base.OpenFailureOutcome.ShowLate) }
        function onFileGone(fetchingAgain) {
            message.tell(fetchingAgain ? Base.OpenFailureOutcome.GoneFetchingAgain : Base.OpenFailureOutcome.Gone)
        }
    }
}
