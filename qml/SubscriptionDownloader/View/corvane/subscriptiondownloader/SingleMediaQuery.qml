import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// A window with one link field and a download button. Return downloads, Escape closes. A link that `validate`
// rejects shows the error text.
FocusScope {
    id: root

    property string title
    property string placeholderText
    property string errorText
    property var validate: link => link !== ""
    readonly property alias link: field.text
    // A function that the user sets: Qt cannot tell that the property holds one.
    readonly property bool valid: validate(field.text.trim()) // qmllint disable type

    signal downloadRequested(string link)
    signal closeRequested(int reason)

    function download() {
        if (valid)
            downloadRequested(field.text.trim())
    }

    width: 520
    height: column.implicitHeight + 2 * Style.margin
    focus: true

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin }
        spacing: Style.spacingLarge

        Gui.Label {
            text: root.title
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 4
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Vitrel.SearchBox {
            id: field
            objectName: "singleMediaLink"
            width: parent.width
            focus: true
            iconSource: "qrc:/image/link.svg"
            placeholderText: root.placeholderText
            contentState: field.text !== "" && !root.valid ? Gui.TextFieldStates.ErrorState : Gui.TextFieldStates.DefaultState
            errorText: error.visible ? error.text : ""
            Keys.onReturnPressed: root.download()
            Keys.onEnterPressed: root.download()
        }
        Gui.FieldError {
            id: error
            objectName: "singleMediaError"
            width: parent.width
            visible: field.text !== "" && !root.valid
            text: root.errorText
        }
        Vitrel.Button {
            objectName: "singleMediaDownload"
            anchors.right: parent.right
            primary: true
            enabled: root.valid
            iconSource: "qrc:/image/download.svg"
            text: qsTr("Download")
            onClicked: root.download()
        }
    }

    // Last in the order of Tab, after the Download button.
    Gui.IconButton {
        objectName: "singleMediaQueryClose"
        anchors { right: parent.right; top: parent.top; margins: Style.spacingLarge }
        padding: 4
        source: "qrc:/image/close.svg"
        tooltipText: qsTr("Close")
        onClicked: root.closeRequested(1)
    }
}
