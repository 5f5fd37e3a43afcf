import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A large card that acts as a button: an icon, a title and a description.
Rectangle {
    id: root

    property url iconSource
    property string title
    property string description
    default property alias extra: extraColumn.data

    signal clicked()

    implicitWidth: 300
    implicitHeight: content.implicitHeight + 2 * Style.spacingLarge
    radius: Style.radius
    color: area.pressed ? Gui.Theme.palette.listPressedColor
                        : area.containsMouse ? Gui.Theme.palette.cardHoveredColor : Gui.Theme.palette.cardColor
    border.color: activeFocus ? Gui.Theme.palette.primaryColor : "transparent"
    border.width: 2
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: description
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: { root.forceActiveFocus(Qt.MouseFocusReason); root.clicked() }
    }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.spacingLarge }
        spacing: Style.spacing

        Row {
            spacing: Style.spacing

            Rectangle {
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
            Gui.Label {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 1
                font.weight: Font.DemiBold
            }
        }
        Gui.Label {
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.secondaryTextColor
        }
        Column {
            id: extraColumn
            width: parent.width
            spacing: Style.spacing
        }
    }
}
