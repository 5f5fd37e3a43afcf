// Its rows are made only as the list's delegates: Qt 6.4's Loader, and a list's header and footer, would
// refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
// Base is used within a template literal, where Qt 6.4 does not see it.
import corvane.base 1.0 as Base // qmllint disable unused-imports
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application
// The rows' value type, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0
import "." as Views

// The suggestions under the search box. Up and Down move the current entry, Return or a click chooses it. The link
// at the bottom, which chooses the typed query instead, is the entry after the last row; it is current from the
// start when the search found nothing, so that Return goes on with the typed name. A name typed with "#" or "@"
// means a hashtag or an account: the first row of that kind is current at first, wherever the search put it.
Rectangle {
    id: root

    property Application.SuggestionsList viewModel: null
    property string correctedText
    // What the user typed, with its mark if any.
    property string query
    property int maximumHeight: 336
    property alias currentIndex: list.currentIndex
    readonly property int count: list.count
    // The link is current rather than a row. The list is empty at first.
    property bool linkCurrent: true

    function choose(index) {
        if (viewModel)
            viewModel.selectedSuggestionIndex = index
    }

    function continueWithQuery() {
        if (viewModel)
            viewModel.currentQuerySelected = true
    }

    function chooseCurrent() {
        if (linkCurrent)
            continueWithQuery()
        else
            choose(list.currentIndex)
    }

    // Each returns whether the current entry moved: the first row and the link are the two ends.
    function moveUp() {
        if (linkCurrent && list.count > 0) {
            makeRowCurrent(list.count - 1)
            return true
        }
        if (linkCurrent || list.currentIndex <= 0)
            return false
        --list.currentIndex
        return true
    }

    function moveDown() {
        if (linkCurrent)
            return false
        if (list.currentIndex < list.count - 1)
            ++list.currentIndex
        else
            selectLink()
        return true
    }

    // The row stays the list's current one; a new list chooses its own in reset().
    function selectLink() {
        linkCurrent = true
    }

    function makeRowCurrent(index) {
        list.currentIndex = index
        linkCurrent = false
    }

    // The kind of source that the mark of the typed name asks for, or -1 for any.
    function markedType() {
        if (query.startsWith("#"))
            return Application.StackType.Hashtag
        if (query.startsWith("@"))
            return Application.StackType.User
        return -1
    }

    // The first row of the marked kind, or the first row when there is no mark or no row of that kind.
    function firstRow() {
        const type = markedType()
        const rows = viewModel ? viewModel.suggestions : []
        const marked = rows.findIndex(row => row.type === type)
        return marked === -1 ? 0 : marked
    }

    // A new list starts with its first row current, or with the link when it is the only entry.
    function reset() {
        linkCurrent = list.count === 0
        if (!linkCurrent)
            list.currentIndex = firstRow()
    }

    implicitHeight: list.height + footer.height + 2 * Style.spacing
    radius: Style.radius
    color: Gui.Theme.palette.baseColor
    border.color: Gui.Theme.palette.borderColor
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Suggestions")

    Keys.onUpPressed: event => { event.accepted = moveUp() }
    Keys.onDownPressed: event => { event.accepted = moveDown() }
    Keys.onReturnPressed: chooseCurrent()
    Keys.onEnterPressed: chooseCurrent()

    ListView {
        id: list
        objectName: "suggestions"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.spacing }
        height: Math.min(contentHeight, root.maximumHeight - footer.height - 2 * Style.spacing)
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: root.viewModel ? root.viewModel.suggestions : []
        onCountChanged: root.reset()

        delegate: Views.Suggestion {
            required property suggestion modelData
            width: ListView.view.width
            suggestion: modelData
            current: ListView.isCurrentItem && !root.linkCurrent
            onHovered: root.makeRowCurrent(index)
            onChosen: root.choose(index)
        }

        Gui.ScrollBar { anchors.right: parent.right; flickable: list }
    }

    Row {
        id: footer
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: Style.spacingLarge; bottomMargin: Style.spacing }
        height: 32
        spacing: Style.spacingSmall

        // Asked only where the search found nothing; beneath suggestions the link alone offers the typed name.
        Gui.Label {
            objectName: "noMatches"
            anchors.verticalCenter: parent.verticalCenter
            visible: list.count === 0
            text: qsTr("No matches?")
            color: Gui.Theme.palette.secondaryTextColor
        }
        Gui.TextButton {
            id: link
            objectName: "continueWithQuery"
            anchors.verticalCenter: parent.verticalCenter
            uppercase: false
            // The search box keeps the keyboard; its keys make the link current.
            focusPolicy: Qt.NoFocus
            highlighted: root.linkCurrent
            text: qsTr("Continue with %1").arg(`"${Base.String.isolated(root.correctedText)}"`)
            // The entry after the last row, which says it is chosen as a row does.
            Accessible.name: text
            Accessible.selectable: true
            Accessible.selected: root.linkCurrent
            Component.onCompleted: Gui.CurrentEntry.follow(link, "highlighted")
            onClicked: root.continueWithQuery()
        }
    }
}
