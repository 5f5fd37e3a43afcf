import QtQuick
import corvane.application 1.0 as Application
// The value type of `about`, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.gui 1.1
import standins
// The main view model as the views see it, for trying the views without a core.
QtObject {
    id: root

    property int state: Application.MainViewModel.DoneState
    readonly property bool loading: state === Application.MainViewModel.InitState
                                    || state === Application.MainViewModel.LoadingState
                                    || state === Application.MainViewModel.MoveState
                                    || state === Application.MainViewModel.BackupState
                                    || state === Application.MainViewModel.ResetState
    property bool showOnboarding: false
    property bool helpCenterAvailable: true
    property bool twitterAvailable: true
    property bool redditAvailable: true
    property string searchQuery
    readonly property bool downloadAvailable: searchQuery !== "" && !suggestionsViewModel.searching
    readonly property bool advancedSettingsAvailable: downloadAvailable && !searchQuery.startsWith("#")
                                                      && !validateSingleMediaUrl(searchQuery)
    // This program's name and version, and its maker's name, as the test program gives them.
    property about about
    property var calls: []
    property var importResult: Application.ImportExportStacksResult.Success

    function record(call) { calls = calls.concat([call]) }
    function validate(query) { return /^[@#]?[\w.]+$/.test(query) }
    function validateSingleMediaUrl(query) { return /^https:\/\/www\.tiktok\.com\/@[\w.]+\/video\/\d+/.test(query) }
    function addStackTypePrefix(query) { return query.startsWith("@") || query.startsWith("#") ? query : "@" + query }
    function updateSearchQuery(text, byUser) {
        if (text === searchQuery)
            return
        if (byUser)
            suggestionsViewModel.fill(text)
        searchQuery = text
    }
    function startDownload() { record("startDownload " + searchQuery); searchQuery = ""; suggestionsViewModel.suggestions = [] }
    function addBySingleMediaUrl(url, source) { record("single " + url + " " + source); return true }
    function addMyAccount(source) { record("myAccount " + source) }
    function addMyLiked(source) { record("myLiked " + source) }
    function addMyFavorites(source) { record("myFavorites " + source) }
    function backupAndReset() { record("backupAndReset") }
    function retryLoading() { record("retryLoading") }
    function makeOutputFolder() { record("makeOutputFolder") }
    function forgetBackupFolder() { backupFolder = "" }
    property string outputFolder: "/home/user/Videos/Pelmora"
    property string backupFolder: ""
    property int maxOutputFolderLength: 492
    property string libraryJournal: outputFolder + "/data.sqlite-wal"
    // Worded by the application's own table.
    readonly property var stateMessage: Outcomes.library(state, outputFolder, libraryJournal, maxOutputFolderLength)
    function importStacks(path) { record("import " + path); return importResult }
    function exportStacks(path) { record("export " + path); return 0 }
    function showHelpCenter() {}
    function showTwitter() {}
    function showReddit() {}
    signal appDbLoadingFailed()
    // The real import and export of stacks over the settings' core, which the views' test gives before the window
    // is made.
    property Application.StacksImport stacksImport: null
    property Application.StacksExport stacksExport: null
    // As the window's own database failed to open, and why.
    property bool appDbFailed: false
    property int appDbFailure: Application.MainViewModel.OtherFailure
    function appDatabaseFailed() { return appDbFailed }
    function appDatabaseFailure() { return appDbFailure }
    function appDatabaseFile() { return outputFolder + "/..app.sqlite" }
    function appDatabaseMessage() { return Outcomes.appDatabase(appDbFailure, appDatabaseFile()) }
    property int appDbResets: 0
    function resetAppDatabase() { ++appDbResets; appDbFailed = false; return true }

    // A chosen row's title becomes the search query.
    property Suggestions suggestionsViewModel: Suggestions {
        id: suggestions
        onSelectedSuggestionIndexChanged: {
            if (suggestions.hasSelectedSuggestion)
                root.searchQuery = suggestions.suggestions[suggestions.selectedSuggestionIndex].title
        }
    }

    // The real options of a new stack, which the views' test gives before the window is made.
    property Application.FiltersViewModel filtersViewModel: null

    // The real login over what an earlier run left, which the views' test gives before the window is made.
    property Application.LoginViewModel loginViewModel: null

    // The real settings over the test's own home, which the views' test gives before the window is made.
    property Application.SettingsViewModel settingsViewModel: null

    property StackList stackListViewModel: StackList { onRecorded: call => root.record(call) }
}
