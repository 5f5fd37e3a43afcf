import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application

// The service account: who is logged in, what logging in gives, and the button to log in or out.
Column {
    id: root

    property string serviceName
    property Application.LoginViewModel loginViewModel: null
    readonly property int state: loginViewModel ? loginViewModel.state : Application.AuthState.LoggedOutState
    readonly property bool loggedIn: state === Application.AuthState.LoggedInState
    // As the control panel offers it: a keyring that did not answer is asked again.
    readonly property bool retryOffered: !!loginViewModel && loginViewModel.sessionOutOfReach
                                         && !loginViewModel.keyringRefused

    signal loginRequested()
    signal logoutRequested()

    spacing: Style.spacingLarge

    Row {
        spacing: Style.spacingLarge

        Item {
            width: 64
            height: 64

            Gui.RoundImage {
                anchors.fill: parent
                visible: root.loggedIn
                source: root.loggedIn && root.loginViewModel.avatarUrl !== "" ? root.loginViewModel.avatarUrl : "qrc:/image/user.svg"
                sourceSize: Qt.size(128, 128)
                errorPlaceholderSource: "qrc:/image/user.svg"
            }
            Image {
                anchors.fill: parent
                visible: !root.loggedIn
                source: "qrc:/image/tiktok-primary.png"
                sourceSize: Qt.size(64, 64)
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Gui.Label {
                text: root.serviceName
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 3
                font.weight: Font.Bold
            }
            Gui.Label {
                objectName: "accountState"
                text: root.state === Application.AuthState.LoadState ? qsTr("Logging in...")
                    : root.loggedIn ? qsTr("Logged in") : qsTr("Not logged in")
                // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
                color: root.loggedIn ? Gui.Theme.palette.successColor : Gui.Theme.palette.secondaryTextColor // qmllint disable type
            }
        }
    }
    Gui.Label {
        objectName: "accountText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        text: root.loggedIn
              ? qsTr("Logged in as %1. You can access and download private TikTok content.")
                .arg("<b>" + Base.String.isolatedMarkup(root.loginViewModel.username) + "</b>")
              : qsTr("Log in to your TikTok account in-app to download private accounts you follow and all content from your own account, including liked and favorite posts.")
    }
    Repeater {
        model: [
            { text: qsTr("Download Private Accounts"), icon: "qrc:/image/lock.svg" },
            { text: qsTr("Download Liked Posts"), icon: "qrc:/image/liked.svg" },
            { text: qsTr("Download Favorite Posts"), icon: "qrc:/image/favorites.svg" }
        ]

        Row {
            required property var modelData
            spacing: Style.spacing

            Gui.ColoredImage {
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: parent.modelData.icon
                color: Gui.Theme.palette.primaryColor
            }
            Gui.Label { text: parent.modelData.text }
        }
    }
    Vitrel.Button {
        objectName: "accountLogin"
        focus: true
        primary: !root.loggedIn
        enabled: root.state !== Application.AuthState.LoadState
        text: root.retryOffered ? qsTr("Retry") : root.loggedIn ? qsTr("Log Out") : qsTr("Log In")
        onClicked: root.retryOffered ? root.loginViewModel.retryRestore()
                 : root.loggedIn ? root.logoutRequested() : root.loginRequested()
    }
}
