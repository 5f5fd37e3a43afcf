import QtQuick
import corvane.gui 1.1 as Gui
// The view model's value type, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.gui 1.1

// The About window, over a Gui::About as its view model: the program's name and version, and who makes it.
// Escape and Return close it.
FocusScope {
    id: root

    // Set by the window. Opened without one, the window tells of this program.
    property about viewModel
    readonly property string name: viewModel.name

    property string dialogTitle: qsTr("About %1").arg(name)
    readonly property int dialogMinWidth: 360
    readonly property int dialogMinHeight: column.implicitHeight + 2 * margin
    readonly property int dialogMaxWidth: dialogMinWidth
    readonly property int dialogMaxHeight: dialogMinHeight
    readonly property bool dialogResizable: false
    readonly property bool dialogMinimizeButton: false
    readonly property bool dialogMaximizeButton: false
    readonly property int margin: 24

    signal dialogCloseRequested()

    objectName: "about"
    width: dialogMinWidth
    height: dialogMinHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: dialogTitle
    Keys.onEscapePressed: dialogCloseRequested()
    Keys.onReturnPressed: dialogCloseRequested()
    Keys.onEnterPressed: dialogCloseRequested()

    Rectangle {
        anchors.fill: parent
        color: Gui.Theme.palette.baseColor
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: root.margin }
        spacing: 8

        Gui.Label {
            objectName: "aboutName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.name
            font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Gui.Label {
            objectName: "aboutVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: Gui.Theme.palette.secondaryTextColor
            text: qsTr("Version %1").arg(root.viewModel.version)
            Accessible.name: text
        }
        Gui.Label {
            objectName: "aboutCopyright"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.secondaryTextColor
            visible: root.viewModel.company !== ""
            text: "© %1 %2".arg(root.viewModel.years).arg(root.viewModel.company)
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Gui.TextButton {
            objectName: "aboutClose"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: true
            uppercase: false
            text: qsTr("Close")
            Accessible.name: text
            onClicked: root.dialogCloseRequested()

            FocusFrame { visible: parent.activeFocus }
        }
    }
}
