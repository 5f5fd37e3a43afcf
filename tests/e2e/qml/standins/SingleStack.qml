import QtQml
import standins
import corvane.application 1.0 as Application
// The fixed stack of the single posts downloaded by their links.
FixedStackStandIn {
    // What the window asked of the stack, for the list to pass on.
    signal recorded(string call)

    property int state: Application.SingleMediaStackViewModel.DoneState
    property bool tryAgainAvailable: true
    property string errorTitle
    property string errorDescription
    property Application.MediaItemViewModel currentMediaItem: null
    readonly property MediaList items: MediaList {}
    mediaList: items
    function clear() { items.clear() }
    function cancelDownload() { recorded("cancelDownload") }
    function redownloadLastOne() {}
}
