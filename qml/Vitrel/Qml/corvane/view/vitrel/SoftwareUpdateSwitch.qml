import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel

// Whether the application installs its updates by itself.
Vitrel.Switch {
    id: root

    property var softwareUpdateManager: null

    text: qsTr("Update automatically")
    description: qsTr("New versions are downloaded and installed in the background.")
    enabled: !!softwareUpdateManager && softwareUpdateManager.autoUpdateEnabled !== undefined
    checked: enabled && softwareUpdateManager.autoUpdateEnabled
    onToggled: softwareUpdateManager.autoUpdateEnabled = checked
}
