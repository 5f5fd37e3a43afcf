import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// Says that the network is out of reach, with a button that checks again. When it is the proxy that refuses the
// user name or password, or that cannot be used at all (`proxyProblem` says why), it says so instead and offers the
// proxy settings; when certificates are refused for their dates (`clockWrong`), it asks for the date and time.
Rectangle {
    id: root

    property bool proxyRefused: false
    property string proxyProblem: ""
    property bool clockWrong: false
    readonly property bool aboutProxy: proxyRefused || proxyProblem !== ""
    readonly property string title: proxyProblem !== "" ? qsTr("Proxy Unavailable")
                                  : proxyRefused ? qsTr("Proxy Authentication Required")
                                  : clockWrong ? qsTr("Wrong Date and Time") : qsTr("Connection Lost")

    signal retryRequested()
    signal proxySettingsRequested()

    implicitWidth: row.implicitWidth + 2 * Style.spacingLarge
    implicitHeight: 56
    radius: Style.radius
    color: "#1D1B26"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Style.spacingLarge

        Gui.ColoredImage {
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
                text: root.proxyProblem !== "" ? root.proxyProblem
                    : root.proxyRefused ? qsTr("The proxy refused the user name or password. Please check the proxy settings and retry")
                    : root.clockWrong ? qsTr("The computer's date and time look wrong. Please correct them and retry")
                                      : qsTr("Please check your Internet access and retry")
                textFormat: Text.PlainText
                color: "#C9C7D1"
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
            }
        }
        Vitrel.Button {
            objectName: "proxySettings"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.aboutProxy
            text: qsTr("Proxy Settings")
            onClicked: root.proxySettingsRequested()
        }
        Vitrel.Button {
            objectName: "connectionRetry"
            anchors.verticalCenter: parent.verticalCenter
            primary: true
            text: qsTr("Retry")
            onClicked: root.retryRequested()
        }
    }
}
