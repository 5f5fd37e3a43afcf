import QtQml
// The fixed stack of the clips whose watermarks were removed.
QtObject {
    // What the window asked of the stack, for the list to pass on.
    signal recorded(string call)

    property bool isRemoveInProgress: false
    property MediaList mediaList: MediaList {}
    readonly property int mediaCount: mediaList.count
    property int shows: 0
    function show() { ++shows }
    function clear() { mediaList.clear() }
    function stop() {}
    function deleteWatermark(videos, source) { recorded("deleteWatermark " + videos.join(",") + " " + source) }
}
