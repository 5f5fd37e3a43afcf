import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.view.vitrel 1.0 as VitrelViews
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application

// The output folder, automatic updates, the language, the interaction intensity and the background switches.
Column {
    id: root

    property Application.SettingsViewModel viewModel: null
    property bool outputFolderChangeAvailable: true

    signal saveOutputFolderRequested()
    // The language question's Quit Now: the quit that asks nothing more.
    signal quitNowRequested()

    spacing: Style.spacingLarge
    Component.onCompleted: Base.AutoStart.reload()

    Column {
        width: parent.width
        spacing: Style.spacingSmall

        Gui.Label {
            objectName: "outputFolderLabel"
            text: qsTr("Output Folder")
            color: Gui.Theme.palette.secondaryTextColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
        }
        Row {
            width: parent.width
            spacing: Style.spacing

            Gui.TextField {
                objectName: "outputFolder"
                width: parent.width - browse.width - Style.spacing
                height: Style.controlHeight
                readOnly: true
                text: root.viewModel ? root.viewModel.outputFolder : ""
                Accessible.name: qsTr("Output Folder")
            }
            Vitrel.Button {
                id: browse
                objectName: "outputFolderBrowse"
                focus: true
                enabled: root.outputFolderChangeAvailable
                text: qsTr("Browse")
                onClicked: root.saveOutputFolderRequested()
            }
        }
    }
    Row {
        width: parent.width
        spacing: Style.spacingLarge

        Vitrel.DropDown {
            objectName: "autoUpdate"
            width: (parent.width - Style.spacingLarge) / 2
            label: qsTr("Auto Update")
            listModel: root.viewModel ? root.viewModel.autoUpdateList : null
        }
        Vitrel.DropDown {
            objectName: "autoUpdatePeriod"
            width: (parent.width - Style.spacingLarge) / 2
            label: qsTr("Auto Update Period")
            listModel: root.viewModel ? root.viewModel.autoUpdatePeriodList : null
        }
    }
    Row {
        width: parent.width
        spacing: Style.spacingLarge

        Vitrel.DropDown {
            objectName: "language"
            width: (parent.width - Style.spacingLarge) / 2
            label: qsTr("Language")
            listModel: Gui.Translator ? Gui.Translator.languageList : null
        }
        Vitrel.DropDown {
            objectName: "interactionIntensity"
            width: (parent.width - Style.spacingLarge) / 2
            label: qsTr("Interaction Intensity")
            tooltipText: qsTr("This setting changes the intensity of your interactions with TikTok. Higher intensities may cause subscription update issues.")
            listModel: root.viewModel ? root.viewModel.subscriptionUpdateRateList : null
            // A higher intensity than the first needs the user's word.
            confirm: index => {
                if (index === 0)
                    return true
                MessageBox.show({
                    title: qsTr("Interaction intensity increase"),
                    text: qsTr("The selected option raises the intensity of interaction, which increases the likelihood of encountering various subscription update problems. Proceed at your own risk."),
                    buttons: [{ text: qsTr("Proceed"), role: "info", action: () => listModel.index = index },
                              { text: qsTr("Cancel"), role: "accept" }],
                    icon: "warning"
                })
                return false
            }
        }
    }

    Connections {
        target: Gui.Translator ? Gui.Translator.languageList : null
        ignoreUnknownSignals: true
        function onIndexChanged() {
            MessageBox.show({
                title: qsTr("Language will be changed after the application relaunch."),
                text: qsTr("Please quit and open the application again."),
                buttons: [{ text: qsTr("Quit Now"), role: "accept", action: () => root.quitNowRequested() },
                          { text: qsTr("Close"), role: "reject" }],
                icon: "information"
            })
        }
    }

    Vitrel.Separator { width: parent.width }

    Vitrel.Switch {
        objectName: "runInBackground"
        width: parent.width
        text: qsTr("Run %1 in background when it’s closed").arg(Qt.application.name)
        // Kept in the background, the program is reached through its icon in the tray, which not every desktop has.
        description: enabled ? "" : qsTr("This desktop has no system tray to keep %1 in.").arg(Qt.application.name)
        enabled: !!root.viewModel && root.viewModel.systemTrayAvailable
        checked: !!root.viewModel && root.viewModel.systemTrayIconVisible
        onToggled: if (root.viewModel.systemTrayIconVisible !== checked) root.viewModel.systemTrayIconVisible = checked
    }
    Vitrel.Switch {
        objectName: "startAutomatically"
        width: parent.width
        text: qsTr("Start automatically when the system is started")
        enabled: Base.AutoStart.available && Base.AutoStart.ready
        checked: Base.AutoStart.enabled
        onToggled: Base.AutoStart.enabled = checked
    }
    VitrelViews.SoftwareUpdateSwitch {
        objectName: "softwareUpdate"
        width: parent.width
        softwareUpdateManager: root.viewModel ? root.viewModel.softwareUpdateManager : null
    }
    Vitrel.Switch {
        objectName: "betaVersions"
        width: parent.width
        text: qsTr("Install Beta versions")
        description: qsTr("Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.")
        enabled: !!root.viewModel
        checked: !!root.viewModel && root.viewModel.betaAccessEnabled
        onToggled: root.viewModel.betaAccessEnabled = checked
    }
}
