import QtQuick
import corvane.application 1.0 as Application
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
// The list of the subscription stacks, with the fixed stacks of single posts and of clips without watermarks.
QtObject {
    id: stacks
    property ListModel listFilter: ListModel {
        property int filterMode: Application.StackListFilter.All
        property int sortMode: SubscriptionDownloader.StackSortMode.UserDefined
        property int sortOrder: Qt.DescendingOrder
        dynamicRoles: true
    }
    readonly property int totalStacksCount: listFilter.count
    property int updatingStacksCount: 0
    property int waitingStacksCount: 0
    signal viewStackRequested(int index)
    // What the window asked of the list, for the main view model to write down.
    signal recorded(string call)
    property SingleStack singleMediaStackViewModel: SingleStack { onRecorded: call => stacks.recorded(call) }
    property WatermarkFreeStack stackWithoutWatermarkViewModel: WatermarkFreeStack { onRecorded: call => stacks.recorded(call) }
    function addByNameWithDefaultFilter(name, source, show) { recorded("add " + name + " " + source); return true }
    function addByNameAndType(name, type, source, show) { recorded("addType " + name + " " + source); return true }
    function addLikedByName(name, source, show) { recorded("addLiked " + name + " " + source); return true }
    // The row of the account's stack that holds that kind of its posts, or -1.
    function findStack(name, holds) {
        for (let row = 0; row < listFilter.count; ++row) {
            const stack = listFilter.get(row).object
            if (stack.stackType === 1 && stack.title === name && holds(stack))
                return row
        }
        return -1
    }
    function findStackByNameWithFeed(name) { return findStack(name, stack => stack.containFeedFilter()) }
    function findStackByNameWithLiked(name) { return findStack(name, stack => stack.containLikedFilter()) }
    function containsStackByNameWithFeed(name) { return findStackByNameWithFeed(name) >= 0 }
    function containsStackByNameWithLiked(name) { return findStackByNameWithLiked(name) >= 0 }
    onViewStackRequested: index => recorded("view " + index)
    function updateStacks(soft) {}
    function updatePinnedStacks(soft) {}
    function stopStacks(soft) {}
    function removeStacks() { listFilter.clear() }
    function swapVisualIndexes(from, to) { listFilter.move(from, to, 1) }
}
