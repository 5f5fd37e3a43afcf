// Its icon is made only by the search box, from the component itself.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.feedback 1.0 as Feedback
import corvane.application 1.0 as Application
import "." as Views

// The main field: a name, a hashtag or a link, with suggestions while the user types, and the download button.
FocusScope {
    id: root

    property var viewModel: null
    // Inside the placeholder: no control-panel button.
    property bool emptyStackListMode: false
    readonly property Application.SuggestionsList suggestionsViewModel: viewModel ? viewModel.suggestionsViewModel : null
    readonly property Application.FiltersViewModel filtersViewModel: viewModel ? viewModel.filtersViewModel : null
    readonly property bool suggestionVisible: suggestionsPopup.visible
    readonly property alias query: box.text
    readonly property alias searchBox: box

    readonly property Controls.Action downloadAction: Controls.Action {
        text: qsTr("Download")
        enabled: !!root.viewModel && root.viewModel.downloadAvailable
                 && (!root.filtersViewModel || root.filtersViewModel.downloadAvailable)
        onTriggered: {
            suggestionsPopup.close()
            root.viewModel.startDownload()
        }
    }

    signal preferencesRequested()
    signal advancedDownloadsRequested()
    signal controlPanelRequested()

    // A search that found nothing opens the list too: its link to the typed query is then the only way on.
    // Returns whether the list is open.
    function showSuggestions(evenEmpty) {
        if (box.activeFocus && box.text !== "" && suggestionsViewModel && suggestionsViewModel.allTypesAvailable
                && (evenEmpty || suggestionsViewModel.suggestions.length > 0))
            suggestionsPopup.open()
        return suggestionsPopup.visible
    }

    // Whether the user has chosen a row or the typed query since the last search.
    function choiceMade() {
        return !!suggestionsViewModel && (suggestionsViewModel.hasSelectedSuggestion
                                          || suggestionsViewModel.currentQuerySelected)
    }

    implicitHeight: box.implicitHeight

    Connections {
        target: root.suggestionsViewModel
        function onSuggestionsChanged() {
            if (root.suggestionsViewModel.allTypesAvailable)
                root.showSuggestions(true)
            else
                suggestionsPopup.close()
        }
        function onSelectedSuggestionIndexChanged() {
            if (root.suggestionsViewModel.hasSelectedSuggestion)
                suggestionsPopup.close()
        }
        function onCurrentQuerySelectedChanged() {
            if (root.suggestionsViewModel.currentQuerySelected)
                suggestionsPopup.close()
        }
    }

    Vitrel.SearchBox {
        id: box
        objectName: "searchQuery"
        anchors { left: parent.left; right: buttons.left; rightMargin: Style.spacing }
        focus: true
        placeholderText: qsTr("Paste the name or URL here")
        busy: !!root.suggestionsViewModel && root.suggestionsViewModel.searching
        leftItem: root.suggestionsViewModel && root.suggestionsViewModel.hasSelectedSuggestion ? selectedIcon : null
        Accessible.name: qsTr("Name or URL")

        // The view model's text comes back here; the user's edits go there first, marked as the user's.
        Binding on text { value: root.viewModel ? root.viewModel.searchQuery : ""; when: !box.editing; restoreMode: Binding.RestoreNone }
        property bool editing: false
        onTextEdited: {
            editing = true
            root.viewModel.updateSearchQuery(text, true)
            editing = false
            if (text === "")
                suggestionsPopup.close()
        }
        // A user's edit is reported as such first: once the view model holds the text, the later report of the
        // change finds nothing new and leaves the suggestions and the resolved link alone.
        onTextChanged: Qt.callLater(reportChange)
        function reportChange() {
            if (root.viewModel)
                root.viewModel.updateSearchQuery(text, false)
        }
        // The list closes while the keyboard is elsewhere and comes back as it was, its link too where that is
        // all the search found, until a choice is made.
        onActiveFocusChanged: {
            if (activeFocus)
                root.showSuggestions(!root.choiceMade())
            else
                suggestionsPopup.close()
        }

        // While the list is open it takes Up, Down and Return, and the box keeps the keyboard. Tab goes first to
        // the list's link, so that a name that the search does not know can be chosen as it is.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (suggestionsPopup.visible)
                    suggestionList.chooseCurrent()
                else if (root.downloadAction.enabled)
                    root.downloadAction.trigger()
                event.accepted = true
            } else if (event.key === Qt.Key_Escape && suggestionsPopup.visible) {
                suggestionsPopup.close()
                event.accepted = true
            } else if (event.key === Qt.Key_Down && !suggestionsPopup.visible) {
                // Down opens the list again, after Escape for instance.
                event.accepted = root.showSuggestions(true)
            } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && suggestionsPopup.visible) {
                if (event.key === Qt.Key_Up)
                    suggestionList.moveUp()
                else
                    suggestionList.moveDown()
                event.accepted = true
            } else if (event.key === Qt.Key_Tab && suggestionsPopup.visible && !suggestionList.linkCurrent) {
                suggestionList.selectLink()
                event.accepted = true
            } else if (event.key === Qt.Key_Backtab && suggestionsPopup.visible && suggestionList.linkCurrent
                       && suggestionList.count > 0) {
                suggestionList.moveUp()
                event.accepted = true
            }
        }
    }

    Component {
        id: selectedIcon

        Views.StackType {
            readonly property var selected: root.suggestionsViewModel.suggestions[root.suggestionsViewModel.selectedSuggestionIndex]
            stackType: selected ? selected.type : -1
            avatar: selected ? selected.avatar : ""
            enabled: false
        }
    }

    Row {
        id: buttons
        anchors { right: parent.right; verticalCenter: box.verticalCenter }
        spacing: Style.spacing

        Vitrel.Button {
            objectName: "downloadButton"
            height: box.height
            primary: true
            action: root.downloadAction
            iconSource: "qrc:/image/download.svg"
        }
        Vitrel.IconButton {
            objectName: "advancedDownloadButton"
            width: box.height
            height: box.height
            enabled: !!root.viewModel && root.viewModel.advancedSettingsAvailable
            source: "qrc:/image/filter.svg"
            tooltipText: qsTr("Advanced download options")
            onClicked: root.advancedDownloadsRequested()
        }
        Vitrel.IconButton {
            objectName: "controlPanelButton"
            visible: !root.emptyStackListMode
            width: box.height
            height: box.height
            source: "qrc:/image/user.svg"
            tooltipText: qsTr("Control Panel")
            onClicked: root.controlPanelRequested()

            // News not yet seen in the control panel.
            Vitrel.CountBadge {
                objectName: "controlPanelBadge"
                count: Feedback.NewsCenter ? Feedback.NewsCenter.receivedCount : 0
            }
        }
    }

    Gui.Popup {
        id: suggestionsPopup
        objectName: "suggestionsPopup"
        title: qsTr("Suggestions")
        y: box.height + 4
        width: box.width
        padding: 0
        closeOnScroll: false
        // The box keeps the keyboard; the list follows its Up, Down and Return.
        focus: false
        closePolicy: Controls.Popup.CloseOnPressOutsideParent | Controls.Popup.CloseOnEscape
        background: null

        readonly property real roomBelow: {
            const window = root.Window.window
            return window ? window.height - root.mapToItem(null, 0, box.height).y - 8 - 4 : 336
        }

        // Made at once, since its parts are named; no user of the control replaces it.
        contentItem: Views.SuggestionsList { // qmllint disable deferred-property-id
            id: suggestionList
            implicitWidth: box.width
            maximumHeight: Math.min(336, suggestionsPopup.roomBelow)
            viewModel: root.suggestionsViewModel
            correctedText: root.viewModel ? root.viewModel.addStackTypePrefix(box.text) : ""
            query: box.text
        }
    }
}
