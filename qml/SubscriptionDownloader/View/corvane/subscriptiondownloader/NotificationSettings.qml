import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.notification 1.0 as Notification
import corvane.application 1.0 as Application

// Which notifications the application shows, and how.
Column {
    id: root

    property Application.SettingsViewModel viewModel: null

    spacing: Style.spacingLarge

    Vitrel.Switch {
        objectName: "notifyCompleted"
        width: parent.width
        focus: true
        text: qsTr("Show notification when downloads are completed")
        enabled: !!root.viewModel
        checked: !!root.viewModel && root.viewModel.downloadCompletedNotificationsEnabled
        onToggled: root.viewModel.downloadCompletedNotificationsEnabled = checked
    }
    Vitrel.Switch {
        objectName: "notifyErrors"
        width: parent.width
        text: qsTr("Show notification about download errors")
        enabled: !!root.viewModel
        checked: !!root.viewModel && root.viewModel.downloadErrorNotificationsEnabled
        onToggled: root.viewModel.downloadErrorNotificationsEnabled = checked
    }
    Vitrel.Separator { width: parent.width }
    Vitrel.Switch {
        objectName: "notifySystem"
        width: parent.width
        text: qsTr("Show notifications on the desktop")
        description: qsTr("While the window is in the background.")
        enabled: Notification.Center.systemNotificationsAvailable
        checked: Notification.Center.systemNotificationsEnabled
        onToggled: Notification.Center.systemNotificationsEnabled = checked
    }
    Vitrel.Switch {
        objectName: "notifySound"
        width: parent.width
        text: qsTr("Play a sound")
        checked: Notification.Center.notificationSoundEnabled
        onToggled: Notification.Center.notificationSoundEnabled = checked
    }
}
