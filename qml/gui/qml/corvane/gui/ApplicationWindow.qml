import QtQuick
import QtQuick as Quick
import QtQuick.Controls as Controls
import corvane.gui 1.1 as Gui

// The root item of a main window: menu bar, tool bar, content and status bar, from top to bottom. A bar that is
// not given, or not visible, takes no room.
Gui.Window {
    id: root

    default property alias content: contentArea.data
    property Item menuBar
    property Item toolBar
    property Item statusBar
    // This desktop has no menu bar outside the window.
    property bool enablePlatformMenuBar: false

    // Hidden until the item is in a window.
    readonly property int windowVisibility: Quick.Window.visibility
    readonly property bool windowShown: windowVisibility !== Quick.Window.Hidden
                                        && windowVisibility !== Quick.Window.Minimized

    // Ready to be added to the menu bar.
    property Controls.Menu windowMenu: Controls.Menu {
        title: qsTr("Window")

        Controls.Action {
            text: qsTr("Minimise")
            shortcut: "Ctrl+M"
            enabled: root.windowShown
            onTriggered: root.toggleVisibility(Quick.Window.Minimized)
        }
        Controls.Action {
            text: qsTr("Zoom")
            enabled: root.windowShown
            onTriggered: root.toggleVisibility(Quick.Window.Maximized)
        }
        Controls.Action {
            text: root.windowVisibility === Quick.Window.FullScreen ? qsTr("Exit Full Screen")
                                                                    : qsTr("Enter Full Screen")
            // The lint finds QtQuick's StandardKey in a function only, not in a binding.
            shortcut: StandardKey.FullScreen // qmllint disable unqualified
            onTriggered: root.toggleVisibility(Quick.Window.FullScreen)
        }
        Controls.MenuSeparator {}
        Controls.Action {
            text: qsTr("Close")
            // As above.
            shortcut: StandardKey.Close // qmllint disable unqualified
            enabled: root.windowShown
            onTriggered: Qt.callLater(root.dialogCloseRequested)
        }
    }

    signal dialogCloseRequested()

    function toggleVisibility(visibility) {
        if (Quick.Window.window)
            Quick.Window.window.visibility = windowVisibility === visibility ? Quick.Window.Windowed : visibility
    }

    component BarArea: Item {
        id: area

        property Item bar

        width: parent.width
        height: bar && bar.visible ? bar.height : 0
        children: bar ? [bar] : []

        Binding { target: area.bar; property: "width"; value: area.width }
    }

    // Not as plain children, which would be content.
    data: [
        Item {
            id: contentArea
            width: root.width
            anchors { top: toolBarArea.bottom; bottom: statusBarArea.top }
        },
        BarArea { id: statusBarArea; bar: root.statusBar; anchors.bottom: root.bottom },
        BarArea { id: toolBarArea; bar: root.toolBar; anchors.top: menuBarArea.bottom },
        BarArea { id: menuBarArea; bar: root.menuBar },
        Binding { target: root.menuBar; property: "height"; value: 30 }
    ]
}
