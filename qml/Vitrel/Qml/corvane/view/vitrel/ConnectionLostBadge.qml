import QtQuick
import QtQuick.Window
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// Says that the network is out of reach, with a button that checks again. When it is the proxy that refuses the
// user name or password, that takes no connection (`proxyUnreachable`), that breaks off its handshake
// (`proxyBrokeOff`), or that cannot be used at all (`proxyProblem` says why), it says so instead, names the proxy
// (`proxyAddress`) and offers the proxy settings; when certificates are refused for their dates (`clockWrong`), it
// asks for the date and time.
Rectangle {
    id: root

    property bool proxyRefused: false
    property bool proxyUnreachable: false
    property bool proxyBrokeOff: false
    property string proxyAddress: ""
    property string proxyProblem: ""
    property bool clockWrong: false
    readonly property bool aboutProxy: proxyRefused || proxyUnreachable || proxyBrokeOff || proxyProblem !== ""
    readonly property string detail: proxyProblem !== "" ? proxyProblem
        : proxyRefused ? qsTr("The proxy refused the user name or password. Please check the proxy settings and retry")
        : proxyUnreachable ? qsTr("The proxy %1 takes no connection. Please check the proxy settings and retry").arg(proxyAddress)
        : proxyBrokeOff ? qsTr("The proxy %1 broke off the connection or answered as no proxy of its type does. Please check the proxy settings and retry").arg(proxyAddress)
        : clockWrong ? qsTr("The computer's date and time look wrong. Please correct them and retry")
                     : qsTr("Please check your Internet access and retry")
    readonly property string title: proxyProblem !== "" || proxyUnreachable || proxyBrokeOff ? qsTr("Proxy Unavailable")
                                  : proxyRefused ? qsTr("Proxy Authentication Required")
                                  : clockWrong ? qsTr("Wrong Date and Time") : qsTr("Connection Lost")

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
