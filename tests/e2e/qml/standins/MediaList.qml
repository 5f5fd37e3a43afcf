import QtQuick
import standins
import corvane.application 1.0 as Application
// The sorted and filtered items of a stack, over rows with the role "object" that the test gives.
MediaListStandIn {
    id: list
    // Another set of rows, empty, stands for the list of a stack that starts afresh.
    property ListModel rows: ListModel { dynamicRoles: true }
    sourceModel: list.rows
    sortMode: Application.MediaSortMode.ByRecordingDate
    sortOrder: Qt.DescendingOrder
    contentFilterMode: Application.MediaFilter.All
    function append(row) { list.rows.append(row) }
    function insert(index: int, row) { list.rows.insert(index, row) }
    function get(index: int) { return list.rows.get(index) }
    function clear() { list.rows.clear() }
}
