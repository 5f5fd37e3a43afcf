import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.application 1.0 as Application
import "." as Views

// The content of the main window: the screens, the menus, the dialogs and the wiring of the view models. What the
// views ask of the window, they ask of `actions`.
VitrelViews.MainLayout {
    id: root

    readonly property alias actions: actions

    objectName: "mainWindow"
    dialogCanClose: actions.closeCheck
    dialogTitle: Qt.application.name
    initialScreen: viewModel && viewModel.showOnboarding ? screenSet.onboarding : screenSet.mainScreen
    controlPanel: dialogSet.controlPanel
    advertisementShown: actions.hasStacks && !!viewModel && !viewModel.showOnboarding
    // The onboarding's words fill the window.
    popUpsShown: !viewModel || !viewModel.showOnboarding
    settingsView: dialogSet.settings

    Views.MainActions {
        id: actions
        viewModel: root.viewModel
        layout: root
        messages: messages
        settingsDialog: dialogSet.settings
        singleMediaQueryDialog: dialogSet.singleMediaQuery
        stackDetailsScreen: screenSet.stackDetails
    }
    Gui.Tooltip { objectName: "windowTooltip"; z: 300 }
    Views.Texts { id: texts; loggedIn: actions.loggedIn }
    Views.Messages {
        id: messages
        objectName: "messages"
        viewModel: root.viewModel
        changeOutputFolder: actions.changeOutputFolder
        onQuitConfirmed: actions.quitConfirmed = true
    }
    Views.WinExtras { viewModel: root.viewModel }
    Views.Dialogs { id: dialogSet; actions: actions }
    Views.Screens { id: screenSet; actions: actions; dialogs: dialogSet; texts: texts }
    Views.SingleVideoWindow { actions: actions }
    Views.StacksFiles { id: stacksFiles; actions: actions }

    Component.onCompleted: Qt.callLater(messages.processState)

    Connections {
        target: root.viewModel
        // Once for each state: a failure state's message comes once the disk has told what it names.
        function onStateMessageChanged() { messages.processState() }
        function onAppDbLoadingFailed() { messages.appDbFailed() }
    }
    Connections {
        target: actions.settingsViewModel
        function onShowAccountTabRequested() { actions.showAccountTab() }
    }
    Views.ImportProgress {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        z: 200
        stacksImport: actions.stacksImport
    }
    Connections {
        target: actions.stackListViewModel
        function onViewStackRequested(index) { if (root.screens.depth > 1) actions.popScreen() }
    }

    // ---- The connection badge.

    readonly property Application.ProxyViewModel proxy: actions.settingsViewModel ? actions.settingsViewModel.proxySettings.proxy : null
    // The row of what keeps the program from the network; the proxy's own problem outweighs what a check found.
    readonly property var connection: Base.ConnectionOutcome.message(Base.NetworkReachability.fault,
                                                                     Base.NetworkReachability.faultyProxy,
                                                                     proxy ? proxy.problem : "")
    bottomContent: VitrelViews.ConnectionLostBadge {
        objectName: "connectionLost"
        // A fault of the proxy or of the clock holds back every request, or every secure one, even where a plain
        // address answers: each is told even before anything is saved, else the search would only find nothing.
        visible: (root.connection.evenIfReachable
                  || !Base.NetworkReachability.reachable && (actions.hasContent || aboutProxy))
                 && !!root.viewModel && !root.viewModel.showOnboarding
        title: root.connection.title
        detail: root.connection.text
        aboutProxy: root.connection.aboutProxy
        onRetryRequested: Base.NetworkReachability.checkNow()
        onProxySettingsRequested: actions.showProxyTab()
    }

    // ---- Menus.

    Views.MainMenus { id: menus; actions: actions; files: stacksFiles }
    fileMenu: menus.file
    editMenu: menus.edit
    downloadMenu: menus.download
    viewMenu: menus.stacksView
    viewDetailsMenu: menus.detailsView
    toolsMenu: menus.tools
    helpMenu: menus.help
}
