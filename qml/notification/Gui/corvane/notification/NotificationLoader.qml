import QtQuick

// One row of a list of notifications: shows the row's notification in the list's delegate and can fade it out.
Loader {
    id: root

    required property var model
    readonly property QtObject notification: model.object ?? null

    signal fadedOut

    function fadeOut() {
        fade.start()
    }

    objectName: "notificationDelegate"
    onLoaded: item.viewModel = Qt.binding(() => root.notification)

    NumberAnimation {
        id: fade

        target: root
        property: "opacity"
        to: 0
        duration: 150
        onFinished: root.fadedOut()
    }
}
