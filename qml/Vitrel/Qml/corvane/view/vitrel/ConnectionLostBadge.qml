import QtQuick
import QtQuick.Window
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// Says that the network is out of reach, or what keeps the program from it, with a button that checks again: the
// title and text are those of the row of the connection's fault. One that lies with the proxy (`aboutProxy`) offers
// the proxy settings too.
Rectangle {
    id: root

    required property string title
    required property string detail
    required property bool aboutProxy

    signal retryRequested()
    signal proxySettingsRequested()

    // The room that the texts leave in the window beside the icon, the buttons and the margins: a long line wraps
    // rather than push Retry out of the window.
    readonly property real textRoom: (Window.width > 0 ? Window.width : Screen.width) - 2 * Style.margin
                                     - 2 * Style.spacingLarge - row.spacing * (proxyButton.visible ? 3 : 2) - icon.width
                                     - (proxyButton.visible ? proxyButton.width : 0) - retryButton.width

    implicitWidth: row.implicitWidth + 2 * Style.spacingLarge
    implicitHeight: Math.max(56, row.implicitHeight + 2 * Style.spacing)
    radius: Style.radius
    color: "#1D1B26"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title
    Accessible.description: detail

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Style.spacingLarge

        Gui.ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: "qrc:/image/offline.svg"
            color: "#FFFFFF"
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter

            Text {
                text: root.title
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "connectionDetail"
                width: Math.min(implicitWidth, root.textRoom)
                wrapMode: Text.Wrap
                text: root.detail
                textFormat: Text.PlainText
                color: "#C9C7D1"
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
            }
        }
        Vitrel.Button {
            id: proxyButton
            objectName: "proxySettings"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.aboutProxy
            text: qsTr("Proxy Settings")
            onClicked: root.proxySettingsRequested()
        }
        Vitrel.Button {
            id: retryButton
            objectName: "connectionRetry"
            anchors.verticalCenter: parent.verticalCenter
            primary: true
            text: qsTr("Retry")
            onClicked: root.retryRequested()
        }
    }
}
