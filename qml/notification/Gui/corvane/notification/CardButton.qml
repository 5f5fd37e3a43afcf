import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.0

// The text button for one action of a notification. It is hidden without one.
T.Button {
    id: root

    property QtObject notificationAction
    property color startColor: Theme.palette.primaryColor
    property color endColor: startColor

    // Colours letter by letter, since the software renderer has no masks.
    function withGradient(title) {
        const letters = Array.from(title)
        return letters.map((letter, index) => {
            const color = Qt.tint(startColor, Qt.alpha(endColor, index / letters.length))
            return `<font color="${color}">&#${letter.codePointAt(0)};</font>`
        }).join("")
    }

    visible: notificationAction !== null
    enabled: notificationAction?.action.enabled ?? false
    text: notificationAction?.title ?? ""
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 28
    horizontalPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // By the action's title, as the text drawn may be markup letter by letter.
    Accessible.name: text
    opacity: enabled ? 1 : Theme.palette.disabledOpacity
    // Deferred, because the action may open a modal dialog or take this button away.
    // An action of a notification, whose type is not described for QML.
    onClicked: Qt.callLater(notificationAction.action.trigger) // qmllint disable type

    contentItem: Text {
        readonly property bool plain: Qt.colorEqual(root.startColor, root.endColor) 
            || (!root.enabled && Theme.palette.greyedByColour)

        text: plain ? root.text : root.withGradient(root.text)
        textFormat: plain ? Text.PlainText : Text.StyledText
        color: Theme.palette.textWhen(root.enabled, root.startColor)
        font { pixelSize: 13; weight: Font.DemiBold }
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 6
        color: Theme.palette.groundWhen(root.enabled, Qt.alpha(root.startColor, root.down ? 0.24
                                        : root.hovered || root.visualFocus ? 0.16 : 0.08))
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
