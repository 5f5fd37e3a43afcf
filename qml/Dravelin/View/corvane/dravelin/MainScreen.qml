import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application
import "." as Views

// The main screen: the placeholder while there is nothing to show, else the search box over the list of stacks.
FocusScope {
    id: screen

    required property var main
    required property var dialogs
    required property var detailsScreens
    readonly property bool loading: !!screen.main.viewModel && screen.main.viewModel.loading
    readonly property string mode: loading ? "loading" : screen.main.hasContent ? "list" : "placeholder"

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
            switch (screen.main.viewModel ? screen.main.viewModel.state : -1) {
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
        viewModel: screen.main.viewModel
        visible: opacity > 0
        opacity: screen.mode === "placeholder" ? 1 : 0
        enabled: screen.mode === "placeholder"
        focus: screen.mode === "placeholder"
        Behavior on opacity { NumberAnimation { duration: Style.fadeDuration } }
        onSubscribeRequested: username => screen.main.stackListViewModel.addByNameWithDefaultFilter(username, "search-query-backup")
        onAdvancedDownloadsRequested: screen.main.dialogLoader.showDialog(screen.dialogs.advanced)
        onDownloadSingleVideoRequested: screen.main.showSingleMediaQuery("placeholder")
        onControlPanelRequested: screen.main.openControlPanel()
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
            viewModel: screen.main.viewModel
            focus: screen.mode === "list"
            onAdvancedDownloadsRequested: screen.main.dialogLoader.showDialog(screen.dialogs.advanced)
            onControlPanelRequested: screen.main.openControlPanel()
        }
        Views.MediaStacksList {
            id: stacks
            anchors { left: parent.left; right: parent.right; top: query.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
            viewModel: screen.main.stackListViewModel
            loginViewModel: screen.main.loginViewModel
            onDetailsRequested: stack => screen.main.showDetails(stack)
            onSingleMediaDetailsRequested: screen.main.screens.push(screen.detailsScreens.singleMediaDetails)
            onWatermarkDetailsRequested: screen.main.screens.push(screen.detailsScreens.watermarkDetails)
            onAccountTabRequested: screen.main.showAccountTab()
            onRemoveWatermarkRequested: (videos, source) => screen.main.deleteWatermarkFromVideo(videos, source)
            onSettingsAgainRequested: stack => {
                screen.main.settingsAgainStack = stack
                screen.main.dialogLoader.showDialog(screen.dialogs.settingsAgain)
            }
        }
    }
}
