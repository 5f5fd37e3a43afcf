import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// Shows one piece of content at a time over its dimmed parent. The content may declare `maxHeight`, to be given
// that height or, in a smaller parent, the parent's height less a margin, and the signal
// `closeRequested(int reason)`.
Item {
    id: root

    enum CloseReason { BackgroundReason, ButtonReason, EscapeReason, NoneReason }

    // Null, or a function that is given a CloseReason and says whether the layer may close.
    property var dialogCanClose: null
    // Whether the window beyond the parent is blocked even though there is a `dialogCanClose`.
    property bool dialogIsModal: false
    readonly property bool active: popup.visible
    readonly property alias item: loader.item
    readonly property alias sourceComponent: loader.sourceComponent

    signal aboutToShow()
    signal aboutToHide()

    // `connections` maps names of the content's signals to functions.
    function showDialogByContentUrl(url, properties, connections, canClose = null, isModal = false) {
        stage.unload()
        loader.setSource(url, properties ?? {})
        if (loader.item) {
            for (const name in connections)
                loader.item[name].connect(connections[name])
        }
        stage.present(canClose, isModal)
    }

    function showDialog(item, canClose = null, isModal = false) {
        stage.unload()
        loader.sourceComponent = item
        stage.present(canClose, isModal)
    }

    function closeDialog() {
        dialogCanClose = null
        popup.close()
    }

    // Kept free around content that would not fit, so that it still reads as a dialog over the window.
    readonly property int margin: 8

    anchors.fill: parent
    z: 100

    T.Popup {
        id: popup

        // What a screen reader names the dialog by: the title of its content, or what that is named by. The content
        // is any item, which may declare a title.
        readonly property string title: loader.item ? loader.item.title || loader.item.Accessible.name : "" // qmllint disable type

        width: root.width
        height: root.height
        focus: true
        modal: !root.dialogCanClose || root.dialogIsModal
        dim: false
        closePolicy: root.dialogCanClose ? T.Popup.NoAutoClose : T.Popup.CloseOnPressOutside

        onAboutToShow: root.aboutToShow()
        onAboutToHide: root.aboutToHide()
        onClosed: stage.unload()

        enter: Transition {
            NumberAnimation { target: fade; property: "opacity"; to: 0.6; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: loader; property: "opacity"; to: 1; duration: 200; easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation { target: fade; property: "opacity"; to: 0; duration: 200; easing.type: Easing.InCubic }
            NumberAnimation { target: loader; property: "opacity"; to: 0; duration: 250; easing.type: Easing.InCubic }
        }

        // Made at once, since its parts are named; no user of the control replaces it.
        contentItem: FocusScope { // qmllint disable deferred-property-id
            id: stage

            function unload() {
                loader.sourceComponent = null
            }

            function present(canClose, isModal) {
                if (!loader.item)
                    return root.closeDialog()
                root.dialogCanClose = canClose
                root.dialogIsModal = isModal
                if (loader.item.closeRequested)
                    loader.item.closeRequested.connect(reason => requestClose(reason ?? ModalDialog.NoneReason))
                popup.open()
                focusContent()
            }

            function focusContent() {
                loader.forceActiveFocus()
                const first = loader.nextItemInFocusChain()
                for (let item = first; item; item = item.parent) {
                    if (item === loader)
                        return first.forceActiveFocus()
                }
            }

            function requestClose(reason) {
                // A function that the user sets: Qt cannot tell that the property holds one.
                if (!root.dialogCanClose || root.dialogCanClose(reason)) // qmllint disable type
                    root.closeDialog()
            }

            focus: true
            Keys.onEscapePressed: requestClose(ModalDialog.EscapeReason)

            // Tab comes round inside the content instead of reaching the window behind it.
            Gui.TabKeys {
                enabled: popup.visible && Gui.Focus.tabsWithin(stage, stage.Window.activeFocusItem)
                onTabbed: forward => Gui.Focus.moveWithin(stage, forward)
            }

            Rectangle {
                id: fade
                anchors.fill: parent
                color: Gui.Theme.palette.blackBaseColor
                opacity: 0

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: stage.requestClose(ModalDialog.BackgroundReason)
                }
            }

            // A click on an inert part of the content is no click on the fade.
            MouseArea { anchors.fill: loader }

            // Not a Loader, which refuses a component bound to the file that declares it.
            Gui.BoundLoader {
                id: loader
                anchors { centerIn: parent; verticalCenterOffset: -20 * (1 - opacity) }
                opacity: 0

                // Bounded content and its holder take the same bound, so that the content is centred on the height
                // it has: a holder that only followed the height that the bound gave the content was at times left
                // at the content's earlier height, and the content stood off centre, past the window's edge. Other
                // content is followed, as a holder given a height would force it on all later content.
                onLoaded: {
                    const content = item
                    if (content.maxHeight === undefined) {
                        height = undefined
                        return
                    }
                    const bounded = () => Math.min(content.maxHeight, stage.height - 2 * root.margin)
                    content.height = Qt.binding(bounded)
                    height = Qt.binding(bounded)
                }
            }
        }
    }
}
