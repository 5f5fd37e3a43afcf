import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import corvane.base 1.0 as Base
import corvane.feedback 1.0 as Feedback
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.mvvm 1.0 as Mvvm

// The main window of a product: its menus, its in-window dialogs and the actions that every product shares.
Gui.ApplicationWindow {
    id: mainView

    readonly property Item mainViewItem: mainView
    // Set by the window before the view is made; it turns null before the view model goes. Of no one type: the views
    // tests give a stand-in written in QML.
    required property var viewModel
    property Component settingsView: null
    property string dialogTitle: Qt.application.name
    property bool dialogMinimizeButton: true
    property bool dialogMaximizeButton: true
    property int dialogMinWidth: 800
    property int dialogMinHeight: 540
    property var dialogCanClose: function() { return true }
    readonly property alias dialogLoader: dialogLoader
    property T.Menu fileMenu: null
    property T.Menu editMenu: null
    property T.Menu downloadMenu: null
    property T.Menu viewMenu: null
    property T.Menu viewDetailsMenu: null
    property T.Menu toolsMenu: null
    property T.Menu helpMenu: null
    property url extrasUrl
    property var extrasViewModel: null

    readonly property Controls.Action softwareUpdateAction: Controls.Action {
        text: qsTr("Check for Updates")
        enabled: !!mainView.viewModel && mainView.viewModel.checkUpdatesAvailable === true
        onTriggered: mainView.viewModel.checkUpdates()
    }
    readonly property Controls.Action preferencesAction: Controls.Action {
        text: qsTr("Preferences")
        shortcut: "Ctrl+,"
        onTriggered: if (mainView.settingsView) dialogLoader.showDialog(mainView.settingsView)
    }
    readonly property Controls.Action feedbackAction: Controls.Action {
        text: qsTr("Leave Feedback")
        onTriggered: Feedback.Communication.leaveFeedback()
    }
    readonly property Controls.Action supportAction: Controls.Action {
        text: qsTr("Support")
        enabled: Feedback.Communication.supportAvailable
        onTriggered: Feedback.Communication.showSupport()
    }
    readonly property Controls.Action aboutAction: Controls.Action {
        text: qsTr("About")
        // A window of its own, modal to the whole application.
        onTriggered: Mvvm.Dialog.showDialog("qrc:/gui/qml/corvane/gui/About.qml", mainView.viewModel ? mainView.viewModel.about : null,
                                            Mvvm.Dialog.ApplicationModalDialog, mainView.Window.window)
    }
    readonly property Controls.Action showLogDirAction: Controls.Action {
        text: qsTr("Open Log Folder")
        // QStandardPaths::AppLocalDataLocation, where the log files lie. Where nothing opens folders, the message
        // below says so and offers to copy its path.
        onTriggered: Base.FileSystem.show(Base.FileSystem.location(9, true))
    }

    function showAlert() {
        if (mainView.Window.window)
            mainView.Window.window.alert(5000)
    }

    // At the fourth place of the menu bar: the details' View menu while `details`, else the main one.
    function showViewMenu(details) {
        const wanted = details ? viewDetailsMenu : viewMenu
        const unwanted = details ? viewMenu : viewDetailsMenu
        if (!wanted || bar.menuAt(3) === wanted)
            return
        // Taken, not removed: the bar destroys a menu that it removes, and the other one is wanted back later.
        if (unwanted && bar.menuAt(3) === unwanted)
            bar.takeMenu(3)
        bar.insertMenu(3, wanted)
    }

    width: dialogMinWidth
    height: dialogMinHeight

    menuBar: Vitrel.MenuBar {
        id: bar
        objectName: "menuBar"
        Accessible.name: qsTr("Menu bar")
    }

    // As in every desktop application, F10 takes the keyboard to the menu bar.
    Shortcut {
        sequence: "F10"
        onActivated: bar.openMenu(0)
    }

    Component.onCompleted: {
        for (const menu of [fileMenu, editMenu, downloadMenu, viewMenu, toolsMenu, helpMenu]) {
            if (menu)
                bar.addMenu(menu)
        }
    }

    Connections {
        target: mainView.viewModel
        ignoreUnknownSignals: true
        function onAlertTriggered() { mainView.showAlert() }
    }

    // Any click gives the window the focus.
    TapHandler { onTapped: if (mainView.Window.window) mainView.Window.window.requestActivate() }

    Loader {
        anchors.fill: parent
        active: mainView.extrasUrl.toString() !== ""
        source: mainView.extrasUrl
        onLoaded: item.viewModel = Qt.binding(() => mainView.extrasViewModel ?? mainView.viewModel)
    }

    // For every folder that the window asks the desktop to show and that it cannot: a stack's, the log folder. A
    // folder that is gone is not had again by pasting a link.
    Vitrel.OpenFailureMessage { target: Base.FolderShows; goneAdvice: "" }

    Gui.ModalDialog {
        id: dialogLoader
        objectName: "dialogLoader"
    }
}
