// Its rows are made only by their Repeater: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.notification 1.0

// The pop-up area: the newest notifications, stacked upwards from the bottom edge.
Item {
    id: root

    // Center is an object through a template base, which its description cannot follow.
    property QtObject viewModel: Center // qmllint disable type
    property int defaultNotificationWidth: 345
    // 15, less the 2 that a card's shadow takes.
    property int defaultNotificationSpacing: 13
    property int maxCount: 2
    // An item with a property `viewModel` for the notification.
    // Made from its file, as one declared here would be bound to this file, which a row's Loader refuses; owned by
    // the list.
    property Component delegate: Qt.createComponent("Card.qml", root)
    readonly property alias count: repeater.count

    implicitWidth: defaultNotificationWidth
    implicitHeight: column.implicitHeight + column.anchors.bottomMargin

    Column {
        id: column

        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 2 }
        // A column grows downwards only, so it stands on its head and each row is turned back.
        rotation: 180
        spacing: root.defaultNotificationSpacing

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        move: Transition {
            // The move may interrupt the row's fading in.
            PropertyAction { property: "opacity"; value: 1 }
            NumberAnimation { properties: "x,y"; duration: 150 }
        }

        Repeater {
            id: repeater

            model: root.viewModel?.newNotifications

            NotificationLoader {
                id: row

                required property int index

                width: root.defaultNotificationWidth
                rotation: 180
                visible: index < root.maxCount
                active: visible
                sourceComponent: root.delegate
                onFadedOut: notification?.closeTriggered()

                // The notification may have closed while no list was there to hear it.
                Component.onCompleted: {
                    // A notification, whose type is not described for QML.
                    if (notification.isClosing()) // qmllint disable type
                        fadeOut()
                }

                Connections {
                    target: row.notification

                    function onAboutToClose() {
                        row.fadeOut()
                    }
                }
            }
        }
    }
}
