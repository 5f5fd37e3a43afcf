import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import "." as Views

// The suggestions under the search box. Up and Down move the current row, Return or a click chooses it, and the
// link at the bottom chooses the typed query instead.
Rectangle {
    id: root

    property var viewModel: null
    property string correctedText
    property int maximumHeight: 336
    property alias currentIndex: list.currentIndex
    readonly property int count: list.count

    function choose(index) {
        if (viewModel)
            viewModel.selectedSuggestionIndex = index
    }

    implicitHeight: list.height + footer.height + 2 * Style.spacing
    radius: Style.radius
    color: Gui.Theme.palette.baseColor
    border.color: Gui.Theme.palette.borderColor
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Suggestions")

    Keys.onUpPressed: event => {
        if (list.currentIndex > 0)
            --list.currentIndex
        else
            event.accepted = false
    }
    Keys.onDownPressed: event => {
        if (list.currentIndex < list.count - 1)
            ++list.currentIndex
        else
            event.accepted = false
    }
    Keys.onReturnPressed: choose(list.currentIndex)
    Keys.onEnterPressed: choose(list.currentIndex)

    ListView {
        id: list
        objectName: "suggestions"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.spacing }
        height: Math.min(contentHeight, root.maximumHeight - footer.height - 2 * Style.spacing)
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: root.viewModel ? root.viewModel.suggestions : []

        delegate: Views.Suggestion {
            required property var modelData
            width: ListView.view.width
            suggestion: modelData
            current: ListView.isCurrentItem
            onHovered: list.currentIndex = index
            onChosen: root.choose(index)
        }

        Gui.ScrollBar { anchors.right: parent.right; flickable: list }
    }

    Row {
        id: footer
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: Style.spacingLarge; bottomMargin: Style.spacing }
        height: 32
        spacing: Style.spacingSmall

        Gui.Label {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("No matches?")
            color: Gui.Theme.palette.secondaryTextColor
        }
        Gui.TextButton {
            objectName: "continueWithQuery"
            anchors.verticalCenter: parent.verticalCenter
            uppercase: false
            focusPolicy: Qt.NoFocus
            text: qsTr("Continue with %1").arg(`"${root.correctedText}"`)
            onClicked: if (root.viewModel) root.viewModel.currentQuerySelected = true
        }
    }
}
