import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application

// The list of stacks under tabs by kind, with the fixed stacks above it and a placeholder when a tab is empty.
// Stacks can be dragged to another place while `reorderEnabled`.
FocusScope {
    id: root

    property var viewModel: null
    property var filter: viewModel ? viewModel.listFilter : null
    // Each is { title, mode }.
    property var tabs: []
    property int currentMode: filter ? filter.filterMode : 0
    property Component stackDelegate: null
    // Shown above the stacks, such as the single videos.
    property Component fixedStacks: null
    property string emptyText
    property url emptyImage
    property bool reorderEnabled: !!filter && filter.sortMode === Application.StackSortMode.UserDefined
    property bool scrollingEnabled: true
    readonly property alias listView: list

    function positionAt(index) {
        if (index >= 0 && index < list.count) {
            list.positionViewAtIndex(index, ListView.Beginning)
            list.currentIndex = index
        }
    }

    Vitrel.TabBar {
        id: tabBar
        objectName: "stackTabs"
        anchors { left: parent.left; top: parent.top; leftMargin: Style.margin }
        currentIndex: Math.max(0, root.tabs.findIndex(tab => tab.mode === root.currentMode))
        onCurrentIndexChanged: if (root.filter && root.tabs[currentIndex]) root.filter.filterMode = root.tabs[currentIndex].mode

        Repeater {
            model: root.tabs

            Vitrel.TabButton {
                required property var modelData
                objectName: "stackTab" + modelData.name
                text: modelData.title
            }
        }
    }

    ListView {
        id: list
        objectName: "stackList"
        anchors { left: parent.left; right: parent.right; top: tabBar.bottom; bottom: parent.bottom; topMargin: Style.spacingLarge }
        leftMargin: Style.margin
        rightMargin: Style.margin
        bottomMargin: Style.margin
        spacing: Style.spacingLarge
        clip: true
        focus: true
        interactive: root.scrollingEnabled
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: root.filter
        delegate: root.stackDelegate

        header: Item {
            width: list.width - list.leftMargin - list.rightMargin
            height: fixed.height + Style.spacingLarge

            Loader {
                id: fixed
                width: parent.width
                sourceComponent: root.fixedStacks
            }
        }

        moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }

        Gui.ScrollBar { anchors.right: parent.right; anchors.rightMargin: 4; flickable: list }
    }

    Vitrel.ContentPlaceholder {
        objectName: "stackListPlaceholder"
        anchors { centerIn: list; verticalCenterOffset: 80 }
        visible: !!root.filter && root.filter.count === 0 && root.currentMode !== 0
        imageSource: root.emptyImage
        imageSize: 96
        text: root.emptyText
    }
}
