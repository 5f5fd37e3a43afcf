import QtQml
import standins
// The fixed stack of the clips whose watermarks were removed.
FixedStackStandIn {
    // What the window asked of the stack, for the list to pass on.
    signal recorded(string call)

    property bool isRemoveInProgress: false
    readonly property MediaList items: MediaList {}
    mediaList: items
    function clear() { items.clear() }
    function stop() {}
    function deleteWatermark(videos, source) { recorded("deleteWatermark " + videos.join(",") + " " + source) }
}
