import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application
import "." as Views

// The main screen: the placeholder while there is nothing to show, else the search box over the list of stacks.
FocusScope {
    id: screen

    required property Views.MainActions actions
    required property Views.Dialogs dialogs
    required property Views.Texts texts
    readonly property bool loading: !!actions.viewModel && actions.viewModel.loading
    readonly property string mode: loading ? "loading" : actions.hasContent ? "list" : "placeholder"

    signal singleMediaDetailsRequested()
    signal watermarkDetailsRequested()

    objectName: "mainScreen"

    function download() {
        if (mode === "list" && query.downloadAction.enabled)
            query.downloadAction.trigger()
        else if (mode === "placeholder")
            placeholder.downloadSearchQuery()
    }

    focus: true
    Keys.forwardTo: query.suggestionVisible ? [query] : [stacks]

    Gui.Label {
        objectName: "loadingText"
        anchors.centerIn: parent
        visible: screen.mode === "loading"
        color: Gui.Theme.palette.secondaryTextColor
        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 2
        text: {
            switch (screen.actions.viewModel ? screen.actions.viewModel.state : -1) {
            case Application.MainViewModel.InitState:
            case Application.MainViewModel.LoadingState: return qsTr("Loading data") + "..."
            case Application.MainViewModel.MoveState: return qsTr("Moving data") + "..."
            case Application.MainViewModel.BackupState: return qsTr("Backing up data") + "..."
            case Application.MainViewModel.ResetState: return qsTr("Resetting the folder") + "..."
            default: return ""
            }
        }
    }

    Views.Placeholder {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        viewModel: screen.actions.viewModel
        visible: opacity > 0
        opacity: screen.mode === "placeholder" ? 1 : 0
        enabled: screen.mode === "placeholder"
        focus: screen.mode === "placeholder"
        Behavior on opacity { NumberAnimation { duration: Style.fadeDuration } }
        onSubscribeRequested: username => screen.actions.stackListViewModel.addByNameWithDefaultFilter(username, "search-query-backup")
        onAdvancedDownloadsRequested: screen.actions.layout.dialogLoader.showDialog(screen.dialogs.advanced)
        onDownloadSingleVideoRequested: screen.actions.showSingleMediaQuery("placeholder")
        onControlPanelRequested: screen.actions.layout.openControlPanel()
    }

    Item {
        anchors.fill: parent
        visible: opacity > 0
        opacity: screen.mode === "list" ? 1 : 0
        enabled: screen.mode === "list"
        Behavior on opacity { NumberAnimation { duration: Style.fadeDuration } }

        Views.SearchQuery {
            id: query
            objectName: "mainSearchQuery"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin; rightMargin: 64; topMargin: Style.spacingLarge }
            viewModel: screen.actions.viewModel
            focus: screen.mode === "list"
            onAdvancedDownloadsRequested: screen.actions.layout.dialogLoader.showDialog(screen.dialogs.advanced)
            onControlPanelRequested: screen.actions.layout.openControlPanel()
        }
        Views.MediaStacksList {
            id: stacks
            anchors { left: parent.left; right: parent.right; top: query.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
            viewModel: screen.actions.stackListViewModel
            loginViewModel: screen.actions.loginViewModel
            texts: screen.texts
            onDetailsRequested: stack => screen.actions.showDetails(stack)
            onSingleMediaDetailsRequested: screen.singleMediaDetailsRequested()
            onWatermarkDetailsRequested: screen.watermarkDetailsRequested()
            onAccountTabRequested: screen.actions.showAccountTab()
            onRemoveWatermarkRequested: (videos, source) => screen.actions.deleteWatermarkFromVideo(videos, source)
            onShowAuthorFeedRequested: author => screen.actions.viewStackWithFeedByAuthor(author)
            onShowAuthorLikedRequested: author => screen.actions.viewStackWithLikedByAuthor(author)
            onRemoveAllSingleVideosRequested: screen.actions.removeAllSingleVideos()
            onRemoveAllVideosWithoutWatermarkRequested: screen.actions.removeAllVideosWithoutWatermark()
            onSettingsAgainRequested: stack => {
                screen.actions.settingsAgainStack = stack
                screen.actions.layout.dialogLoader.showDialog(screen.dialogs.settingsAgain)
            }
        }
    }
}
