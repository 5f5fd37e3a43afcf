import QtQuick
import corvane.application 1.0 as Application
import standins
// The value type of the outcome, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0
// A subscription stack.
QtObject {
    id: root
    property string title
    // As the service gave it: the views' tests give no name with control characters.
    property string name: title
    property string profilePic
    property int stackType: Application.StackType.User
    property int state: Application.MediaStackViewModel.DoneState
    property int error: Application.MediaStackViewModel.NoError
    property bool limited: false
    // Worded by the application's own table.
    readonly property stackOutcome outcome: Outcomes.stack(state, error, stackType, limited)
    property bool paused: false
    property bool downloadAllAvailable: limited
    property bool pinned: false
    property bool stackInitialized: true
    property int unwatchedCount: 0
    property date lastUpdateTime: new Date(2026, 11, 28, 9, 30)
    property date loadStartTime: new Date()
    property int placeInLine: 0
    property int feedCount: mediaList.count
    property int likedCount: 0
    property int favoritesCount: 0
    property bool feed: true
    property bool likes: false
    property bool favoritesFilter: false
    readonly property int mediaCount: mediaList.count
    readonly property int videosCount: feedCount + likedCount + favoritesCount
    readonly property int postCount: feedCount + likedCount + favoritesCount
    readonly property string downloadMoreText: "Download 1,000 more"
    property MediaList mediaList: MediaList {}
    property int updates: 0
    property int stops: 0
    property bool removed: false
    property int shows: 0
    function containFeedFilter() { return feed }
    function containLikedFilter() { return likes }
    function containFavoritesFilter() { return favoritesFilter }
    function update(soft) { ++updates; state = Application.MediaStackViewModel.ReceivingState }
    function stop(soft) { ++stops; state = Application.MediaStackViewModel.DoneState }
    function pin() { pinned = !pinned }
    function remove(quiet) { removed = true }
    function show() { ++shows }
    function showInBrowser() {}
    function copyUrl() {}
    function moveStack(direction) {}
    // The next part, or the rest, is on its way: the stack is no longer held at its limit.
    function downloadNext() { limited = false; state = Application.MediaStackViewModel.ReceivingState }
    function downloadAll() { limited = false; state = Application.MediaStackViewModel.ReceivingState }
    function resetUnwatchedCount() {}
    function resetFilter() { mediaList.contentFilterMode = Application.MediaFilter.All }
}
