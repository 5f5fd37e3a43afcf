import QtQuick
import corvane.gui 1.0
import corvane.gui 1.1 as Gui
import corvane.notification 1.0

// The badge that tells what a notification is about.
Rectangle {
    id: root

    property int type

    readonly property var looks: ({
        [NotificationType.Web]: { icon: "web", color: "#2F86E0" },
        [NotificationType.Information]: { icon: "info", color: "#2F86E0" },
        [NotificationType.Premium]: { icon: "premium", color: "#DB9200" },
        [NotificationType.Limits]: { icon: "limits", color: "#E8790C" },
        [NotificationType.Settings]: { icon: "settings", color: "#7C8496" },
        [NotificationType.Done]: { icon: "done", color: "#1FA463" },
        [NotificationType.Error]: { icon: "error", color: Theme.palette.errorColor },
        [NotificationType.Download]: { icon: "download", color: "#1FA463" },
        [NotificationType.Feature]: { icon: "feature", color: Theme.palette.primaryColor },
        [NotificationType.AI]: { icon: "ai", color: "#8B5CF6" }
    })
    // A stored notification may come from a version that knows more types.
    readonly property var look: looks[type] ?? looks[NotificationType.Information]
    // Under high contrast a type's own hue may not show on the desktop's ground: the picture alone tells the type, in
    // the desktop's text colour.
    readonly property color ink: Gui.Contrast.high ? Theme.palette.textColor : look.color

    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    color: Qt.alpha(ink, 0.14)

    ColoredImage {
        anchors.centerIn: parent
        width: 20
        height: 20
        sourceSize: Qt.size(width, height)
        source: Qt.resolvedUrl(`icons/${root.look.icon}.svg`)
        color: root.ink
    }
}
