import QtQuick

// Lends its `dialogTitle` to the main view it stands in.
Item {
    id: common

    property string dialogTitle: Qt.application.name
    // Any item that it stands in: only one with a `dialogTitle` takes it.
    readonly property var host: parent

    Binding {
        target: common.host
        property: "dialogTitle"
        value: common.dialogTitle
        when: !!common.host && common.host.dialogTitle !== undefined
    }
}
