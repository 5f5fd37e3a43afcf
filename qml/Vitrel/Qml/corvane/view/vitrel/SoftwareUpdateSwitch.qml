import QtQuick
import corvane.application 1.0 as Application
import corvane.gui.vitrel 1.0 as Vitrel

// Whether the application installs its updates by itself.
Vitrel.Switch {
    id: root

    property Application.SoftwareUpdateManager softwareUpdateManager: null

    text: qsTr("Update automatically")
    // A build whose maker's servers are not set asks nobody for updates.
    description: !softwareUpdateManager || softwareUpdateManager.hasFeed
                 ? qsTr("New versions are downloaded and installed in the background.")
                 : qsTr("This build of %1 is offered no updates.").arg(Qt.application.name)
    enabled: !!softwareUpdateManager && softwareUpdateManager.autoUpdateEnabled !== undefined
    checked: enabled && softwareUpdateManager.autoUpdateEnabled
    onToggled: softwareUpdateManager.autoUpdateEnabled = checked
}
