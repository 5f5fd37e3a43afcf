import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// The About window: the logo, the name and version, and who makes it.
FocusScope {
    id: root

    // A Gui::About: name, version, years, company, stage.
    property var about: null

    signal closeRequested(int reason)

    width: 400
    height: column.implicitHeight + 2 * Style.margin
    focus: true
    Keys.onEscapePressed: closeRequested(2)
    Keys.onReturnPressed: closeRequested(1)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin }
        spacing: Style.spacing

        Gui.ColoredImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            sourceSize: Qt.size(80, 80)
            source: "qrc:/image/logo.svg"
        }
        Gui.Label {
            objectName: "aboutName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.about && root.about.name ? root.about.name : Qt.application.name
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 6
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Gui.Label {
            objectName: "aboutVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: Gui.Theme.palette.secondaryTextColor
            text: {
                const version = root.about && root.about.version ? root.about.version : Qt.application.version
                const stage = root.about && root.about.stage ? " " + root.about.stage : ""
                return qsTr("Version %1").arg(version + stage)
            }
        }
        Gui.Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.secondaryTextColor
            visible: !!root.about && !!root.about.company
            text: root.about ? "© %1 %2".arg(root.about.years ?? "").arg(root.about.company ?? "") : ""
        }
        Item { width: 1; height: Style.spacing }
        Vitrel.Button {
            objectName: "aboutClose"
            anchors.horizontalCenter: parent.horizontalCenter
            primary: true
            focus: true
            text: qsTr("Close")
            onClicked: root.closeRequested(1)
        }
    }
}
