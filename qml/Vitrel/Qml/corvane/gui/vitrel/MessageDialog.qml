// Its content and buttons are made only by the box's holders, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// The application-wide message box. `showMessage` takes { title, text, buttons, icon, closable, priority, quit },
// each button { text, role, action, keepOpen, default } with a role among "accept", "reject", "critical",
// "destructive" and "info", and an icon among "question", "error", "warning" and "information". The keyboard starts
// on the button marked `default`, else on the first accepting one, so that Return takes it; Escape closes a closable
// box.
Gui.MessageDialog {
    id: root

    // What Ctrl+Q does while the message is up: what the message names, else the window's Quit. A modal box keeps
    // the window's own shortcuts from acting.
    property var quitAction: null

    function showMessage(message) {
        quitAction = message.quit ?? null
        title = message.title ?? ""
        text = message.text ?? ""
        iconSource = message.icon ? `qrc:/image/${message.icon}.svg` : ""
        iconColor = message.icon === "error" ? Gui.Theme.palette.errorColor
                  : message.icon === "warning" ? Gui.Theme.palette.warningColor : Gui.Theme.palette.primaryColor
        closable = message.closable ?? true
        priority = message.priority === "highest" ? Gui.MessageDialog.Highest : Gui.MessageDialog.Normal
        buttons = (message.buttons ?? []).map(button => ({
            text: button.text,
            type: typeOfRole(button.role),
            isDefault: button.default === true,
            action: () => {
                if (button.action)
                    button.action()
                if (button.keepOpen)
                    Qt.callLater(root.showMessage, message)
            }
        }))
        openDialog()
    }

    function typeOfRole(role) {
        switch (role) {
        case "reject": return Gui.MessageDialog.RejectButton
        case "critical": return Gui.MessageDialog.CriticalButton
        case "destructive": return Gui.MessageDialog.DangerButton
        case "info": return Gui.MessageDialog.InfoButton
        default: return Gui.MessageDialog.AcceptButton
        }
    }

    objectName: "messageBox"
    anchors.fill: parent
    popupMinWidth: 420
    buttonMinWidth: 140
    closeButtonSource: "qrc:/image/close.svg"
    iconSourceByType: type => ""
    buttonComponentByType: type => {
        switch (type) {
        case Gui.MessageDialog.AcceptButton: return acceptButton
        case Gui.MessageDialog.CriticalButton: return criticalButton
        case Gui.MessageDialog.DangerButton: return criticalButton
        default: return plainButton
        }
    }

    Component.onCompleted: MessageBox.box = root
    Component.onDestruction: if (MessageBox.box === root) MessageBox.box = null

    Component { id: acceptButton; Vitrel.Button { objectName: "messageBoxAccept"; primary: true } }
    Component { id: criticalButton; Vitrel.Button { objectName: "messageBoxCritical"; danger: true } }
    Component { id: plainButton; Vitrel.Button { objectName: "messageBoxButton" } }

    contentComponent: Component {
        FocusScope {
            id: content

            property string title
            property string description
            property url iconSource
            property color iconColor
            property Component buttonRow

            objectName: "messageBoxContent"
            // Announced as an alert, with its title and its text, as soon as it opens.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: title
            Accessible.description: description
            // Wide enough for a row of three or four buttons.
            implicitWidth: Math.max(420, (buttons.item ? buttons.item.implicitWidth : 0) + 2 * Style.margin)
            implicitHeight: column.implicitHeight + 2 * Style.margin
            focus: true

            function focusDefault() {
                const loaders = buttons.item ? Array.from(buttons.item.children).filter(child => child.item) : []
                const chosen = loaders.find(loader => loader.description.isDefault)
                               ?? loaders.find(loader => loader.item.objectName === "messageBoxAccept") ?? loaders[0]
                if (chosen)
                    chosen.item.forceActiveFocus(Qt.TabFocusReason)
            }

            Connections {
                target: root
                // At once, so that a key pressed right after the one that opened the box finds its button, and
                // again once the popup has settled its own focus if that took the keyboard out of the box; a key
                // that has moved it on inside the box meanwhile keeps what it did.
                function onOpenedChanged() {
                    if (root.opened) {
                        content.focusDefault()
                        Qt.callLater(() => {
                            if (!Gui.Focus.contains(content, content.Window.activeFocusItem))
                                content.focusDefault()
                        })
                    }
                }
            }

            Shortcut {
                sequence: "Ctrl+Q"
                enabled: root.opened && !!(root.quitAction ?? MessageBox.quit)
                onActivated: {
                    const quit = root.quitAction ?? MessageBox.quit
                    root.closeDialog()
                    quit()
                }
            }

            Column {
                id: column
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.margin }
                spacing: Style.spacingLarge

                Gui.ColoredImage {
                    visible: content.iconSource.toString() !== ""
                    width: 36
                    height: 36
                    sourceSize: Qt.size(36, 36)
                    source: content.iconSource
                    color: content.iconColor
                }
                Gui.Label {
                    objectName: "messageBoxTitle"
                    width: parent.width - 24
                    text: content.title
                    wrapMode: Text.Wrap
                    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 3
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Gui.Label {
                    objectName: "messageBoxText"
                    width: parent.width
                    visible: text !== ""
                    text: content.description
                    wrapMode: Text.Wrap
                    color: Gui.Theme.palette.secondaryTextColor
                }
                Gui.BoundLoader {
                    id: buttons
                    anchors.right: parent.right
                    sourceComponent: content.buttonRow
                }
            }
        }
    }
}
