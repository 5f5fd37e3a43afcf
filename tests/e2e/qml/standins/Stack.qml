import QtQuick
import corvane.application 1.0 as Application
import standins
// The value type of the outcome, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0
// A subscription stack.
SubscriptionStackStandIn {
    id: root
    property int stackType: Application.StackType.User
    state: Application.MediaStackViewModel.DoneState
    // Worded by the application's own table.
    readonly property stackOutcome outcome: Outcomes.stack(state, error, stackType, limited)
    property bool paused: false
    lastUpdateTime: new Date(2026, 11, 28, 9, 30)
    loadStartTime: new Date()
    property int feedCount: mediaCount
    property int likedCount: 0
    property int favoritesCount: 0
    property bool feed: true
    property bool likes: false
    property bool favoritesFilter: false
    readonly property int videosCount: feedCount + likedCount + favoritesCount
    readonly property int postCount: feedCount + likedCount + favoritesCount
    readonly property string downloadMoreText: "Download 1,000 more"
    mediaList: MediaList {}
    function containFeedFilter() { return feed }
    function containLikedFilter() { return likes }
    function containFavoritesFilter() { return favoritesFilter }
}
