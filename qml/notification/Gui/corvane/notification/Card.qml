// Its thumbnails and buttons are made only by Repeaters: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import corvane.base 1.0 as Base
import corvane.gui 1.0
import corvane.notification 1.0

// One notification, as a pop-up or as an entry of the full list.
Item {
    id: root

    property QtObject viewModel
    property bool allNotificationsMode: false

    function updateTimestamp() {
        details.now = Date.now()
    }

    implicitWidth: 345
    implicitHeight: content.implicitHeight + 2 * details.padding
    // A pop-up is an alert; an entry of the list is one of its items. Either is read out by its title and text.
    Accessible.role: allNotificationsMode ? Accessible.ListItem : Accessible.AlertMessage
    Accessible.name: Base.String.plainText(viewModel?.title ?? "")
    Accessible.description: Base.String.plainText(viewModel?.description ?? "")

    QtObject {
        id: details

        property double now: Date.now()

        readonly property int padding: 14
        readonly property var thumbnails: root.viewModel?.thumbnails ?? []
        readonly property bool hasBody: Boolean(root.viewModel?.description) || thumbnails.length > 0
        // A message of the maker's feed is rich text on purpose: its texts come cut down to bold, italic and
        // links to web pages, and a link opens in the browser on a click.
        readonly property bool fromFeed: root.viewModel?.type === NotificationType.Web
        readonly property bool hasPrimaryFrame: root.viewModel?.highlight === NotificationHighlight.Primary
        readonly property bool hasGradient: root.viewModel?.highlight === NotificationHighlight.AI
                                            && !root.allNotificationsMode
        readonly property color accentStart: hasGradient ? "#8B5CF6" : Theme.palette.primaryColor
        readonly property color accentEnd: hasGradient ? "#12A5DE" : accentStart

        function age(timestamp) {
            const minutes = Math.floor((now / 1000 - timestamp) / 60)
            if (minutes < 1)
                return qsTr("Just now")
            if (minutes < 60)
                return qsTr("%1 min ago").arg(minutes)
            if (minutes < 24 * 60)
                return qsTr("%1 h ago").arg(Math.floor(minutes / 60))
            return qsTr("%1 d ago").arg(Math.floor(minutes / (24 * 60)))
        }
    }

    // A click on a pop-up must not reach what lies under it.
    MouseArea {
        anchors.fill: parent
        enabled: !root.allNotificationsMode
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }

    CardFrame {
        readonly property bool accented: details.hasPrimaryFrame || details.hasGradient

        anchors.fill: parent
        raised: !root.allNotificationsMode
        startColor: accented ? details.accentStart : Qt.tint(Theme.palette.baseColor, Theme.palette.delimiterColor)
        endColor: accented ? details.accentEnd : startColor
    }

    CardIcon {
        id: icon

        x: details.padding
        y: details.padding
        type: root.viewModel?.type ?? NotificationType.Information
    }

    ColumnLayout {
        id: content

        anchors {
            left: icon.right; leftMargin: 12
            right: parent.right; rightMargin: details.padding
            top: icon.top
        }
        spacing: 0

        RowLayout {
            spacing: 8
            Layout.minimumHeight: icon.height

            Text {
                objectName: "title"
                text: root.viewModel?.title ?? ""
                textFormat: Text.StyledText
                // A notification, whose type is not described for QML.
                onLinkActivated: link => root.viewModel?.openLink(link) // qmllint disable type
                color: Theme.palette.textColor
                font { pixelSize: 14; weight: Font.DemiBold }
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            CardButton {
                objectName: "titleButton"
                notificationAction: details.hasBody ? null : root.viewModel?.firstAction ?? null
                startColor: details.accentStart
                endColor: details.accentEnd
                Layout.maximumWidth: 130
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: (icon.height - implicitHeight) / 2
            }

            T.Button {
                id: closeButton

                objectName: "closeButton"
                implicitWidth: 24
                implicitHeight: 24
                padding: 4
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                // A notification, whose type is not described for QML.
                onClicked: root.allNotificationsMode ? root.viewModel.remove() : root.viewModel.close() // qmllint disable type
                Accessible.name: root.allNotificationsMode ? qsTr("Remove") : qsTr("Close")
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: (icon.height - implicitHeight) / 2

                contentItem: ColoredImage {
                    source: Qt.resolvedUrl("icons/close.svg")
                    sourceSize: Qt.size(16, 16)
                    color: closeButton.hovered ? Theme.palette.textColor : Theme.palette.secondaryTextColor
                }
                background: Rectangle {
                    visible: closeButton.hovered || closeButton.visualFocus
                    radius: 6
                    color: Qt.alpha(Theme.palette.textColor, 0.08)
                }
            }
        }

        Text {
            visible: Boolean(root.viewModel?.description)
            objectName: "description"
            text: root.viewModel?.description ?? ""
            textFormat: details.fromFeed ? Text.StyledText : Text.RichText
            // A notification, whose type is not described for QML.
            onLinkActivated: link => root.viewModel?.openLink(link) // qmllint disable type
            color: Theme.palette.secondaryTextColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Flow {
            visible: details.thumbnails.length > 0
            spacing: 8
            Layout.fillWidth: true
            Layout.topMargin: 10

            Repeater {
                model: details.thumbnails.length

                CardThumbnail {
                    required property int index

                    objectName: "thumbnail"
                    thumbnail: details.thumbnails[index]
                    pictureSize: details.thumbnails.length > 1 ? Qt.size(130, 74) : Qt.size(268, 153)
                }
            }
        }

        RowLayout {
            visible: details.hasBody && Boolean(root.viewModel?.firstAction ?? root.viewModel?.secondAction)
            spacing: 8
            Layout.topMargin: 10

            Repeater {
                model: ["firstAction", "secondAction"]

                CardButton {
                    required property string modelData

                    objectName: modelData
                    notificationAction: root.viewModel?.[modelData] ?? null
                    startColor: details.accentStart
                    endColor: details.accentEnd
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }
            }
        }

        Text {
            objectName: "age"
            visible: root.allNotificationsMode
            // A notification, whose type is not described for QML.
            text: root.viewModel ? details.age(root.viewModel.timestamp) : "" // qmllint disable type
            // At full strength: the secondary colour is as light as small text may be.
            color: Theme.palette.secondaryTextColor
            font.pixelSize: 11
            Layout.topMargin: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
