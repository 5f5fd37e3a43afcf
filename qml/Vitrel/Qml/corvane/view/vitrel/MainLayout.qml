import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.notification 1.0 as Notification
import corvane.view.apputils 1.0 as AppUtils

// The main window of a downloader: a stack of screens under the menu bar, the notification pop-ups and their panel,
// the control-panel popup and the application's message box. The product puts the window's one tooltip in its own
// file.
AppUtils.Main {
    id: root

    // The first screen.
    property Component initialScreen: null
    property Component controlPanel: null
    property alias screens: screenStack
    readonly property alias messageBox: messageBox
    readonly property alias notificationsPanel: notificationsPanel
    // Content pinned under the screens, such as a connection badge.
    property alias bottomContent: bottomArea.data
    // Whether the screen shown has room for the maker's advertisement.
    property bool advertisementShown: false
    // Whether the notification pop-ups may stand over the screen shown; those that come meanwhile wait, unless a
    // dialog stands in front of the screen, in front of which they show. A notice that is not pinned still goes at
    // the end of its time, into the list of notices.
    property bool popUpsShown: true

    function openControlPanel() {
        controlPanelPopup.open()
    }

    function closeControlPanel() {
        controlPanelPopup.close()
    }

    function toggleNotifications() {
        notificationsPanel.visible ? notificationsPanel.close() : notificationsPanel.open()
    }

    Rectangle {
        anchors.fill: parent
        color: Gui.Theme.palette.windowColor
    }

    Controls.StackView {
        id: screenStack
        objectName: "screens"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: advertisement.visible ? advertisement.y - Style.margin : parent.height
        initialItem: root.initialScreen
        focus: true

        pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Style.fadeDuration } }
        pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Style.fadeDuration } }
        popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Style.fadeDuration } }
        popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Style.fadeDuration } }
        replaceEnter: pushEnter
        replaceExit: pushExit
    }

    Item {
        id: bottomArea
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: Style.margin }
        width: childrenRect.width
        height: childrenRect.height
        z: 10
    }

    // Under the screens, which make room for it.
    AdvertisementBanner {
        id: advertisement
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: Style.margin }
        receiver: root.viewModel && root.viewModel.adReceiver ? root.viewModel.adReceiver : null
        shown: root.advertisementShown
    }

    // The bell in the top right corner, with the count of unseen notifications.
    Gui.IconButton {
        id: bell
        objectName: "notificationsButton"
        anchors { top: parent.top; right: parent.right; topMargin: 10; rightMargin: 12 }
        z: 20
        padding: 6
        iconWidth: 20
        iconHeight: 20
        iconSourceWidth: 20
        iconSourceHeight: 20
        source: "qrc:/image/bell.svg"
        tooltipText: qsTr("Notifications")
        onClicked: root.toggleNotifications()

        Vitrel.CountBadge { count: Notification.Center.unseenNotificationsCount }
    }

    // The notification pop-ups: above the bottom content while it shows, so that no pop-up hides its buttons.
    Notification.List {
        id: popUps

        readonly property bool inTopLayer: parent === layerContent
        readonly property bool shown: visible && count > 0
        readonly property real bottomRoom: 16 + (bottomArea.visibleChildren.length > 0 ? bottomArea.height + Style.margin : 0)

        objectName: "notificationPopUps"
        parent: popUpsLayer.inFront ? layerContent : popUpsHome
        anchors { right: parent.right; bottom: parent.bottom }
        // In front of a dialog, they stand over no screen.
        visible: (root.popUpsShown || inTopLayer) && !notificationsPanel.visible
    }

    // Where the pop-ups stand while nothing of the top layer does, in the order of Tab of the screen.
    Item {
        id: popUpsHome
        anchors { fill: parent; rightMargin: 16; bottomMargin: popUps.bottomRoom }
        z: 30
    }

    // While a dialog or a panel of the window stands in its top layer, as the preferences, a question, the single
    // video's window or the news do, the pop-ups stand in that layer in front of it, so that a notice that comes
    // meanwhile is seen and reached there. The layer is open from the start and never closes: Qt 6.4 drops the opening
    // of a popup whose item is not in a window yet ("cannot find any window to open popup in"), while one that is
    // open before it has a window shows as soon as it has one.
    T.Popup {
        id: popUpsLayer

        // Whether a popup other than the layer and the menus in front of it shows: every popup's item is an item of
        // the window's overlay, shown while the popup is open.
        readonly property bool inFront: {
            const overlay = T.Overlay.overlay
            const own = layerContent.parent
            for (let index = 0; overlay && index < overlay.children.length; ++index) {
                const item = overlay.children[index]
                if (item !== own && item.visible && item.z < Style.noticeLayer)
                    return true
            }
            return false
        }
        // What a screen reader names the layer by.
        readonly property string title: qsTr("New notifications")

        // The keyboard is on the layer but on none of its controls, as when the notice that had it has gone.
        function holdsTheKeyboardLost(focused) {
            return !!focused && (focused === layerContent || focused === layerContent.parent)
        }

        visible: true
        z: Style.noticeLayer
        modal: false
        dim: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        padding: 0
        // Only as large as the pop-ups, since the layer takes the clicks on all of its area.
        width: popUps.inTopLayer && popUps.shown ? popUps.implicitWidth : 0
        height: popUps.inTopLayer && popUps.shown ? popUps.implicitHeight : 0
        x: parent ? parent.width - width - 16 : 0
        y: parent ? parent.height - height - popUps.bottomRoom : 0
        background: null
        // Made at once, since the pop-ups go into it; no user of the control replaces it.
        contentItem: Item { id: layerContent } // qmllint disable deferred-property-id

        Component.onCompleted: Gui.Focus.inFront = [popUps]
        Component.onDestruction: if (Gui.Focus.inFront.includes(popUps)) Gui.Focus.inFront = []
    }

    Gui.Popup {
        id: notificationsPanel
        objectName: "notificationsPanel"
        title: qsTr("Notifications")
        x: root.width - width - 12
        y: 48
        width: 375
        height: Math.min(root.height - 64, 560)
        padding: 15
        closeOnScroll: false
        // With the keyboard, or Escape would reach the screen beneath instead of closing the panel.
        focus: true
        takesKeyboard: true
        opener: bell
        onOpened: Notification.Center.unseenNotificationsCount = 0

        // Made at once, since its parts are named; no user of the control replaces it.
        contentItem: Item { // qmllint disable deferred-property-id
            objectName: "notificationsPanelContent"

            Gui.Label {
                id: panelTitle
                text: qsTr("Notifications")
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 2
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Vitrel.Button {
                objectName: "clearNotifications"
                anchors { right: parent.right; verticalCenter: panelTitle.verticalCenter }
                height: 28
                visible: fullList.count > 0
                text: qsTr("Clear All")
                onClicked: Notification.Center.clearNotifications()
            }
            Notification.FullList {
                id: fullList
                objectName: "notificationsList"
                anchors { left: parent.left; right: parent.right; top: panelTitle.bottom; bottom: parent.bottom; topMargin: 16 }
                defaultNotificationWidth: width
            }
            Vitrel.ContentPlaceholder {
                anchors.centerIn: fullList
                visible: fullList.count === 0
                imageSource: "qrc:/image/bell.svg"
                imageSize: 48
                title: qsTr("No notifications yet")
                text: qsTr("Finished downloads and errors appear here.")
            }
        }
    }

    Gui.Popup {
        id: controlPanelPopup
        objectName: "controlPanel"
        title: qsTr("Control Panel")
        x: root.width - width - 12
        y: 48
        padding: 16
        closeOnScroll: false
        focus: true
        takesKeyboard: true

        // Not a Loader, which refuses a component bound to the file that declares it.
        contentItem: Gui.BoundLoader {
            focus: true
            givesWidth: true
            givesHeight: true
            sourceComponent: root.controlPanel
        }
    }

    Vitrel.MessageDialog { id: messageBox; z: 200 }

    // The screen gives the keyboard to its first field.
    function focusScreen() {
        if (screenStack.currentItem)
            screenStack.currentItem.forceActiveFocus()
    }

    // The last stop of Tab of the window itself, outside its dialogs, menus and notices, that had the keyboard: what
    // opened a dialog or a menu, such as the bell, takes the keyboard back when that closes.
    property Item keyboardHome: null

    function inWindowItself(item) {
        return !Gui.Focus.contains(root.Controls.Overlay.overlay, item)
               && !(root.dialogLoader && Gui.Focus.contains(root.dialogLoader, item))
    }

    function noteKeyboardHome() {
        const focused = root.Window.activeFocusItem
        if (focused && focused.activeFocusOnTab && inWindowItself(focused))
            keyboardHome = focused
    }

    // Back to where the keyboard was before a dialog or a menu took it, where that can still take it; to the screen
    // otherwise. A dialog that is closing hands it back once it has gone, so that what the keyboard opens next
    // meets no dialog on its way out.
    function giveKeyboardBack() {
        if (root.dialogLoader && root.dialogLoader.active)
            return
        const home = keyboardHome
        if (home && home.visible && home.enabled && home.Window.window === root.Window.window)
            home.forceActiveFocus(Qt.OtherFocusReason)
        else
            focusScreen()
    }

    // A closed dialog hands the keyboard back.
    Connections {
        target: root.dialogLoader
        function onActiveChanged() {
            if (!root.dialogLoader.active)
                root.giveKeyboardBack()
        }
    }

    // When the item that had the keyboard goes, as a menu does that closes while a window of its own (About, the
    // log-in) is in front, the keyboard would stay with nobody: the screen takes it back.
    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onActiveChanged() { Qt.callLater(root.focusScreenIfUnfocused) }
        function onActiveFocusItemChanged() {
            root.noteKeyboardHome()
            Qt.callLater(root.focusScreenIfUnfocused)
        }
    }

    // A notice that had the keyboard and goes hands it back to where it came from, in a dialog or on the screen.
    function focusScreenIfUnfocused() {
        const window = root.Window.window
        const focused = window ? window.activeFocusItem : null
        if (!window || !window.active)
            return
        if (popUpsLayer.holdsTheKeyboardLost(focused) && Gui.Focus.frontEnteredFrom && Gui.Focus.frontEnteredFrom.visible)
            Gui.Focus.frontEnteredFrom.forceActiveFocus(Qt.TabFocusReason)
        else if (!focused || focused === window.contentItem || popUpsLayer.holdsTheKeyboardLost(focused))
            giveKeyboardBack()
    }
}
