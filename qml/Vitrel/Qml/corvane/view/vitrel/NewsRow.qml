// Its previews are made only as the list's delegates: Qt 6.4's Loader, and a list's header and footer, would
// refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.feedback 1.0 as Feedback

// The news as a row of round previews; an unwatched fragment is outlined. A click opens its story.
ListView {
    id: root

    readonly property var center: Feedback.NewsCenter

    signal fragmentOpened(var fragment)

    objectName: "newsRow"
    visible: !!center && count > 0
    width: parent ? parent.width : implicitWidth
    height: visible ? 52 : 0
    orientation: ListView.Horizontal
    spacing: Style.spacing
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: center ? center.news : null
    Accessible.name: qsTr("News")

    delegate: Item {
        id: preview

        required property Feedback.NewsFragment object
        required property int index

        width: 52
        height: 52
        objectName: "newsPreview" + index
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: object ? object.title : ""
        Keys.onReturnPressed: root.fragmentOpened(object)
        Keys.onEnterPressed: root.fragmentOpened(object)

        Gui.RoundImage {
            anchors.centerIn: parent
            width: 48
            height: 48
            source: preview.object ? preview.object.previewImage : ""
            sourceSize: Qt.size(96, 96)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: preview.activeFocus ? Gui.Theme.palette.textColor : Gui.Theme.palette.primaryColor
            visible: preview.activeFocus || (!!preview.object && !preview.object.watched)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.fragmentOpened(preview.object)
        }
    }
}
