import QtQml
// The suggestions under the search field, as the search gives them.
QtObject {
    property var suggestions: []
    property int selectedSuggestionIndex: -1
    readonly property bool hasSelectedSuggestion: selectedSuggestionIndex !== -1
    property bool allTypesAvailable: true
    property bool currentQuerySelected: false
    property bool searching: false
    // A row was chosen, whose title becomes the search query.
    signal chosen(string title)
    // As the real one: an edit clears the list, and a search, which a name of two letters or more gets,
    // fills it with accounts first; a leading "#" or "@" is no part of the name searched for. Nobody goes by
    // a name that begins with "nobody".
    function fill(text) {
        selectedSuggestionIndex = -1
        suggestions = []
        const name = text.replace(/^[#@]/, "")
        allTypesAvailable = text.length >= 2 && !text.startsWith("http")
        suggestions = !allTypesAvailable || name.startsWith("nobody") ? []
            : [{ type: 1, title: name + "_official", avatar: "", mediaCount: 1520 },
               { type: 1, title: name + ".fan", avatar: "", mediaCount: 87 },
               { type: 0, title: name, avatar: "", mediaCount: 2300000 },
               { type: 2, title: name + " (original sound)", avatar: "", mediaCount: 12 }]
    }
    onSelectedSuggestionIndexChanged: if (selectedSuggestionIndex !== -1) chosen(suggestions[selectedSuggestionIndex].title)
}
