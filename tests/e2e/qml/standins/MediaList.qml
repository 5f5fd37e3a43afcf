import QtQuick
// The sorted and filtered items of a stack: a model with the role "object".
ListModel {
    property int sortMode: 1
    property int sortOrder: Qt.DescendingOrder
    property int contentFilterMode: 0
    dynamicRoles: true
}
