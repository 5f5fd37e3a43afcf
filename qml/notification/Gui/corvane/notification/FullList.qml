// Its rows are made only as the list's delegates: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.notification 1.0

// All of the user's notifications, the newest at the top.
Item {
    id: root

    // Center is an object through a template base, which its description cannot follow.
    property QtObject viewModel: Center // qmllint disable type
    property int defaultNotificationWidth: 345
    property int defaultNotificationSpacing: 15
    // An item with a property `viewModel` and, if it cares, `allNotificationsMode` and `updateTimestamp()`.
    // Made from its file, as one declared here would be bound to this file, which a row's Loader refuses; owned by
    // the list.
    property Component delegate: Qt.createComponent("Card.qml", root)
    readonly property alias count: list.count
    property alias interactive: list.interactive
    property alias contentHeight: list.contentHeight
    property alias contentY: list.contentY

    implicitWidth: defaultNotificationWidth

    ListView {
        id: list

        anchors.fill: parent
        spacing: root.defaultNotificationSpacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.viewModel?.userNotificationList

        // No add or displaced transitions: a row grows once it has its notification, and rows under a transition
        // keep the places worked out from their first heights, overlapping one another. A new row fades in itself.

        delegate: NotificationLoader {
            id: row

            width: root.defaultNotificationWidth
            sourceComponent: root.delegate
            onFadedOut: notification?.removeRequested()
            ListView.onAdd: appear.start()
            onLoaded: {
                if ("allNotificationsMode" in item)
                    item.allNotificationsMode = true
            }

            NumberAnimation {
                id: appear
                target: row
                property: "opacity"
                from: 0
                to: 1
                duration: 150
            }

            Connections {
                target: row.notification
                enabled: root.visible

                function onAboutToClose(reason) {
                    if (reason === "RemoveClicked")
                        Qt.callLater(row.fadeOut)
                }
            }

            Connections {
                target: clock

                function onTriggered() {
                    row.item?.updateTimestamp?.()
                }
            }
        }
    }

    Timer {
        id: clock

        interval: 10000
        repeat: true
        running: root.visible
        triggeredOnStart: true
    }
}
