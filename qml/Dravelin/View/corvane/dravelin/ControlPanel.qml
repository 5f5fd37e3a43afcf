import QtQuick
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.application 1.0 as Application

// The account panel: log in or out, and download one's own account, favourites, likes or a single video.
VitrelViews.ControlPanel {
    id: root

    property var viewModel: null
    readonly property Application.LoginViewModel login: viewModel ? viewModel.loginViewModel : null
    readonly property bool ready: !!viewModel && viewModel.state === Application.MainViewModel.DoneState

    signal downloadMyAccountRequested()
    signal downloadMyLikedRequested()
    signal downloadMyFavoritesRequested()
    signal downloadSingleVideoRequested()

    objectName: "controlPanelView"
    serviceName: "TikTok"
    serviceIcon: "qrc:/image/tiktok-primary.png"
    serviceBadgeIcon: "qrc:/image/tiktok-secondary.png"
    username: login ? login.username : ""
    avatar: login ? login.avatarUrl : ""
    loggedIn: !!login && login.state === Application.AuthState.LoggedInState
    busy: !!login && login.state === Application.AuthState.LoadState
    // A keyring that refused answers so again at once: logging in anew is what helps, not asking again.
    failure: !login || !login.sessionOutOfReach ? ""
             : login.keyringRefused ? qsTr("The keyring refused to give the session, so the account is not known. Log in to use it.")
             : qsTr("The keyring did not answer, so the account is not known yet")
    retryOffered: !!login && login.sessionOutOfReach && !login.keyringRefused
    onRetryRequested: login.retryRestore()
    loginAvailable: ready

    VitrelViews.ControlPanelButton {
        objectName: "downloadMyAccount"
        enabled: root.ready
        iconSource: "qrc:/image/download-following-panel.png"
        text: qsTr("Download My Account")
        onClicked: { root.closeRequested(); root.downloadMyAccountRequested() }
    }
    VitrelViews.ControlPanelButton {
        objectName: "downloadMyFavorites"
        enabled: root.ready
        iconSource: "qrc:/image/favorites-downloads-panel.png"
        text: qsTr("Download My Favorites")
        onClicked: { root.closeRequested(); root.downloadMyFavoritesRequested() }
    }
    VitrelViews.ControlPanelButton {
        objectName: "downloadMyLikes"
        enabled: root.ready
        iconSource: "qrc:/image/liked-videos-downloads-panel.png"
        text: qsTr("Download My Likes")
        onClicked: { root.closeRequested(); root.downloadMyLikedRequested() }
    }
    VitrelViews.ControlPanelButton {
        objectName: "downloadSingleVideo"
        enabled: root.ready
        iconSource: "qrc:/image/download-panel.png"
        text: qsTr("Download a Single Video")
        onClicked: root.downloadSingleVideoRequested()
    }
}
