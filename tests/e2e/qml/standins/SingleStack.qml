import QtQml
import corvane.application 1.0 as Application
// The fixed stack of the single posts downloaded by their links.
QtObject {
    // What the window asked of the stack, for the list to pass on.
    signal recorded(string call)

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
    function cancelDownload() { recorded("cancelDownload") }
    function redownloadLastOne() {}
}
