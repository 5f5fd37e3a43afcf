import QtQuick
import corvane.application 1.0 as Application
// The sorted and filtered items of a stack: a model with the role "object".
ListModel {
    property int sortMode: Application.MediaSortMode.ByRecordingDate
    property int sortOrder: Qt.DescendingOrder
    property int contentFilterMode: Application.MediaFilter.All
    dynamicRoles: true
}
