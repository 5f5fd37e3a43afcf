import QtQuick

// Lends its `dialogTitle` to the main view it stands in.
Item {
    property string dialogTitle: Qt.application.name

    Binding {
        target: parent
        property: "dialogTitle"
        value: dialogTitle
        when: !!parent && parent.dialogTitle !== undefined
    }
}
