import QtQuick
import corvane.application 1.0 as Application
// The main view model as the views see it, for trying the views without a core.
QtObject {
    id: root

    property int state: Application.MainViewModel.DoneState
    readonly property bool loading: [Application.MainViewModel.InitState, Application.MainViewModel.LoadingState,
                                     Application.MainViewModel.MoveState, Application.MainViewModel.BackupState,
                                     Application.MainViewModel.ResetState].includes(state)
    property bool showOnboarding: false
    property bool helpCenterAvailable: true
    property bool twitterAvailable: true
    property bool redditAvailable: true
    property string searchQuery
    readonly property bool downloadAvailable: searchQuery !== "" && !suggestionsViewModel.searching
    readonly property bool advancedSettingsAvailable: downloadAvailable && !searchQuery.startsWith("#")
                                                      && !validateSingleMediaUrl(searchQuery)
    property var about: ({ name: "Pelmora", version: "26.0.0.1090", years: "2026", company: "pelmora", stage: "" })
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
    readonly property var stateMessage: outcomes.library(state, outputFolder, libraryJournal, maxOutputFolderLength)
    function importStacks(path) { record("import " + path); return importResult }
    function exportStacks(path) { record("export " + path); return 0 }
    function showHelpCenter() {}
    function showTwitter() {}
    function showReddit() {}
    signal appDbLoadingFailed()
    property QtObject stacksImport: QtObject {
        property bool running: false
        function message(result, path, added, problem, listedAlready) {
            return outcomes.imported(result, path, added, problem, listedAlready)
        }
        property int stage: 0
        property int done: 0
        property int total: 0
        property bool cancellable: false
        signal finished(int result, int added, string problem, int listedAlready)
        function cancel() {}
    }
    property QtObject stacksExport: QtObject {
        property bool running: false
        function message(result, path, count, problem) { return outcomes.exported(result, path, count, problem) }
        signal finished(int result, string path, int count, string problem)
    }
    // As the window's own database failed to open, and why.
    property bool appDbFailed: false
    property int appDbFailure: Application.MainViewModel.OtherFailure
    function appDatabaseFailed() { return appDbFailed }
    function appDatabaseFailure() { return appDbFailure }
    function appDatabaseFile() { return outputFolder + "/..app.sqlite" }
    property int appDbResets: 0
    function resetAppDatabase() { ++appDbResets; appDbFailed = false; return true }

    property QtObject suggestionsViewModel: QtObject {
        property var suggestions: []
        property int selectedSuggestionIndex: -1
        readonly property bool hasSelectedSuggestion: selectedSuggestionIndex !== -1
        property bool allTypesAvailable: true
        property bool currentQuerySelected: false
        property bool searching: false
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
        onSelectedSuggestionIndexChanged: if (selectedSuggestionIndex !== -1) root.searchQuery = suggestions[selectedSuggestionIndex].title
    }

    property QtObject filtersViewModel: QtObject {
        property int filters: 1
        property bool uninterruptedDownload: false
        property date dateFrom
        property date dateTo
        readonly property bool resetAvailable: filters !== 1 || uninterruptedDownload || !isNaN(dateFrom) || !isNaN(dateTo)
        readonly property bool downloadAvailable: filters !== 0
        function addFilter(flag) { filters |= flag }
        function removeFilter(flag) { filters &= ~flag }
        function reset() { filters = 1; uninterruptedDownload = false; dateFrom = new Date(NaN); dateTo = new Date(NaN) }
    }

    property QtObject loginViewModel: QtObject {
        property string username
        property string avatarUrl
        property int state: Application.AuthState.LoggedOutState
        property bool sessionOutOfReach: false
        property bool keyringRefused: false
        property int retries: 0
        function retryRestore() { ++retries }
        function toggleLogin() {
            const loggedIn = state === Application.AuthState.LoggedInState
            state = loggedIn ? Application.AuthState.LoggedOutState : Application.AuthState.LoggedInState
            username = loggedIn ? "" : "pelmora.user"
        }
    }

    property QtObject settingsViewModel: QtObject {
        property string outputFolder: "/home/user/Videos/Pelmora"
        property QtObject autoUpdateList: QtObject { property int index: 1; property var list: ["Disabled", "Update Pinned", "Update All"]; property var variantList: [] }
        property QtObject autoUpdatePeriodList: QtObject { property int index: 0; property var list: ["1 day"]; property var variantList: [] }
        property QtObject subscriptionUpdateRateList: QtObject { property int index: 0; property var list: ["Low", "Medium", "High"]; property var variantList: [] }
        property bool downloadCompletedNotificationsEnabled: true
        property bool downloadErrorNotificationsEnabled: true
        property bool systemTrayAvailable: true
        property bool systemTrayIconVisible: false
        property bool betaAccessEnabled: false
        property var softwareUpdateManager: null
        property QtObject proxySettings: QtObject {
            property QtObject proxy: QtObject {
                property bool proxyDefined: false
                property bool enabled: false
                property string host
                property int issue: 0
                readonly property string problem: outcomes.proxy(issue)
                property QtObject setupProxyViewModel: QtObject {
                    property QtObject proxyTypeList: QtObject { property int index: 0; property var list: ["https"]; property var variantList: [] }
                    property string host
                    property string port
                    property string login
                    property string password
                }
                function setup() {}
                function resetSetup() {}
                function resetProxyValues() {}
            }
        }
        signal showAccountTabRequested()
        function prepareOutputPath(path) { return path.endsWith("/Pelmora") ? path : path + "/Pelmora" }
        function resetOutputFolder(path) { outputFolder = prepareOutputPath(path); return true }
        function outputFolderProblem(path) {
            return prepareOutputPath(path).startsWith(outputFolder + "/") ? "\"" + path + "/Pelmora\" lies inside" : ""
        }
    }

    property QtObject stackListViewModel: QtObject {
        id: stacks
        property ListModel listFilter: ListModel {
            property int filterMode: Application.StackListFilter.All
            property int sortMode: Application.StackSortMode.UserDefined
            property int sortOrder: Qt.DescendingOrder
            dynamicRoles: true
        }
        readonly property int totalStacksCount: listFilter.count
        property int updatingStacksCount: 0
        property int waitingStacksCount: 0
        signal viewStackRequested(int index)
        property QtObject singleMediaStackViewModel: QtObject {
            property int state: Application.SingleMediaStackViewModel.DoneState
            property int error: Application.SingleMediaStackViewModel.NoError
            property bool tryAgainAvailable: true
            property string errorTitle
            property string errorDescription
            property var currentMediaItem: null
            property MediaList mediaList: MediaList {}
            readonly property int mediaCount: mediaList.count
            property int shows: 0
            function show() { ++shows }
            function clear() { mediaList.clear() }
            function cancelDownload() { root.record("cancelDownload") }
            function redownloadLastOne() {}
        }
        property QtObject stackWithoutWatermarkViewModel: QtObject {
            property bool isRemoveInProgress: false
            property MediaList mediaList: MediaList {}
            readonly property int mediaCount: mediaList.count
            property int shows: 0
            function show() { ++shows }
            function clear() { mediaList.clear() }
            function stop() {}
            function deleteWatermark(videos, source) { root.record("deleteWatermark " + videos.join(",") + " " + source) }
        }
        function addByNameWithDefaultFilter(name, source, show) { root.record("add " + name + " " + source); return true }
        function addByNameAndType(name, type, source, show) { root.record("addType " + name + " " + source); return true }
        function addLikedByName(name, source, show) { root.record("addLiked " + name + " " + source); return true }
        // The row of the account's stack that holds that kind of its posts, or -1.
        function findStack(name, holds) {
            for (let row = 0; row < listFilter.count; ++row) {
                const stack = listFilter.get(row).object
                if (stack.stackType === 1 && stack.title === name && holds(stack))
                    return row
            }
            return -1
        }
        function findStackByNameWithFeed(name) { return findStack(name, stack => stack.feed) }
        function findStackByNameWithLiked(name) { return findStack(name, stack => stack.likes) }
        function containsStackByNameWithFeed(name) { return findStackByNameWithFeed(name) >= 0 }
        function containsStackByNameWithLiked(name) { return findStackByNameWithLiked(name) >= 0 }
        onViewStackRequested: index => root.record("view " + index)
        function updateStacks(soft) {}
        function updatePinnedStacks(soft) {}
        function stopStacks(soft) {}
        function removeStacks() { listFilter.clear() }
        function swapVisualIndexes(from, to) { listFilter.move(from, to, 1) }
    }
}
