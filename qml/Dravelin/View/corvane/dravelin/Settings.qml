// Its pages are made only by the settings view, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application
import "." as Views

// The settings dialog: general, account, proxy and notification pages.
VitrelViews.SettingsView {
    id: root

    property Application.SettingsViewModel viewModel: null
    property Application.LoginViewModel loginViewModel: null
    property bool outputFolderChangeAvailable: true

    signal loginRequested()
    signal logoutRequested()
    signal saveOutputFolderRequested()
    signal quitNowRequested()

    function showGeneralTab() { currentIndex = 0 }
    function showAccountTab() { currentIndex = 1 }
    function showProxyTab() { currentIndex = 2 }

    objectName: "settings"
    pages: [
        { name: "General", title: qsTr("General"), icon: "qrc:/image/preferences.svg", component: generalPage },
        { name: "Authorization", title: qsTr("Authorization"), icon: "qrc:/image/user.svg", component: accountPage },
        { name: "Proxy", title: qsTr("Proxy"), icon: "qrc:/image/proxy.svg", component: proxyPage },
        { name: "Notification", title: qsTr("Notification"), icon: "qrc:/image/bell.svg", component: notificationPage }
    ]

    Component {
        id: generalPage

        Views.GeneralSettings {
            viewModel: root.viewModel
            outputFolderChangeAvailable: root.outputFolderChangeAvailable
            onSaveOutputFolderRequested: root.saveOutputFolderRequested()
            onQuitNowRequested: root.quitNowRequested()
        }
    }
    Component {
        id: accountPage

        Views.AccountSettings {
            serviceName: "TikTok"
            loginViewModel: root.loginViewModel
            onLoginRequested: root.loginRequested()
            onLogoutRequested: root.logoutRequested()
        }
    }
    Component {
        id: proxyPage

        VitrelViews.ProxySettingsView { proxySettings: root.viewModel ? root.viewModel.proxySettings : null }
    }
    Component {
        id: notificationPage

        SubscriptionDownloader.NotificationSettings { viewModel: root.viewModel }
    }
}
