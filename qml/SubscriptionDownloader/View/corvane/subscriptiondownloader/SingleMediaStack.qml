import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
// The stacks' own classes, which the folder alone does not bring.
import corvane.subscriptiondownloader 1.0

// A compact stack over a list of media downloaded one by one: the newest cover, the name and the count. A click
// opens its details.
Rectangle {
    id: root

    property MediaStackBase viewModel: null
    property string stackName
    property int thumbnailWidth: 24
    property url iconSource: "qrc:/image/video.svg"
    // Something runs, which the busy indicator stops when `busyStoppable`.
    property bool busy: false
    property bool busyStoppable: false
    readonly property int count: viewModel ? viewModel.mediaCount : 0

    signal detailsRequested()
    signal stopRequested()
    signal contextMenuRequested(Item item, real x, real y)

    implicitWidth: 280
    implicitHeight: 64
    radius: 12
    // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
    color: area.containsMouse ? Gui.Theme.palette.cardHoveredColor : Gui.Theme.palette.cardColor // qmllint disable type
    border.color: activeFocus ? Gui.Theme.palette.primaryColor : "transparent"
    border.width: 2
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: stackName
    Accessible.description: qsTr("%n item(s)", "", count)
    Keys.onReturnPressed: detailsRequested()
    Keys.onSpacePressed: detailsRequested()
    Keys.onMenuPressed: contextMenuRequested(root, 20, 20)

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            root.forceActiveFocus(Qt.MouseFocusReason)
            if (mouse.button === Qt.RightButton)
                root.contextMenuRequested(root, mouse.x, mouse.y)
            else
                root.detailsRequested()
        }
    }

    Rectangle {
        id: iconBox
        anchors { left: parent.left; leftMargin: Style.spacingLarge; verticalCenter: parent.verticalCenter }
        width: 36
        height: 36
        radius: 18
        color: Gui.Theme.palette.baseColor

        Gui.ColoredImage {
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            source: root.iconSource
            color: Gui.Theme.palette.primaryColor
        }
    }

    Column {
        anchors { left: iconBox.right; leftMargin: Style.spacing + 4; right: busyBox.left; rightMargin: Style.spacing; verticalCenter: parent.verticalCenter }
        spacing: 2

        Gui.Label {
            width: parent.width
            text: root.stackName
            elide: Text.ElideRight
            font.weight: Font.DemiBold
        }
        Gui.Label {
            objectName: "fixedStackCount"
            width: parent.width
            text: root.count > 0 ? qsTr("%n item(s)", "", root.count) : qsTr("Empty")
            color: Gui.Theme.palette.secondaryTextColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
        }
    }

    Item {
        id: busyBox
        anchors { right: parent.right; rightMargin: Style.spacingLarge; verticalCenter: parent.verticalCenter }
        width: root.busy ? 28 : 0
        height: 28

        Gui.BusyIndicator {
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            running: root.busy
            color: Gui.Theme.palette.primaryColor
        }
        Gui.IconButton {
            anchors.fill: parent
            visible: root.busy && root.busyStoppable
            source: ""
            tooltipText: qsTr("Stop")
            onClicked: root.stopRequested()
        }
    }
}
