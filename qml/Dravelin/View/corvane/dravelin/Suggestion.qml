import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0
import "." as Views

// One row of the suggestions: the source's icon, its title and how many clips it has.
Rectangle {
    id: root

    required property suggestion suggestion
    required property int index
    property bool current: false

    signal hovered()
    signal chosen()

    implicitHeight: 44
    radius: Style.radiusSmall
    color: current ? Gui.Theme.palette.listHoveredColor : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: suggestion.title
    // The keyboard stays in the search field while Up and Down move the current row: the row says it is chosen.
    Accessible.selectable: true
    Accessible.selected: current
    Component.onCompleted: Gui.CurrentEntry.follow(root, "current")

    Views.StackType {
        id: icon
        anchors { left: parent.left; leftMargin: Style.spacing + 4; verticalCenter: parent.verticalCenter }
        width: 28
        height: 28
        stackType: root.suggestion.type
        avatar: root.suggestion.avatar
        enabled: false
    }
    Gui.Label {
        anchors { left: icon.right; leftMargin: Style.spacing + 4; right: parent.right; rightMargin: Style.spacing; verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        textFormat: Text.StyledText
        text: {
            const title = Base.String.isolatedMarkup(root.suggestion.title)
            if (!root.suggestion.mediaCount)
                return title
            const count = qsTr("<%n> clip(s)", "", Base.String.roundCount(root.suggestion.mediaCount))
                .replace(/<.*>/, Base.String.countToString(root.suggestion.mediaCount))
            return `${title}<font color="${Gui.Theme.palette.secondaryTextColor}"> ∙ ${count}</font>`
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.hovered()
        onPositionChanged: if (!root.current) root.hovered()
        onClicked: root.chosen()
    }
}
