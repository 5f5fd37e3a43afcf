import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

T.TextField {
    id: root

    property int contentState: Gui.TextFieldStates.DefaultState
    // Opened by the right button.
    property T.Menu menu
    // A regular expression, whose matches are removed as they are typed or pasted.
    property var removePattern: null
    property int placeholderPixelSize: font.pixelSize
    property real placeholderTextOpacity: 1
    // What is wrong with the text, as the view shows it under the field (a Gui.FieldError); empty while nothing is.
    // Screen readers read it as the field's description.
    property string errorText

    function removeMatches() {
        const pattern = new RegExp(removePattern.source ?? removePattern, (removePattern.ignoreCase ? "gi" : "g")
                                   + (removePattern.unicode ? "u" : ""))
        // From the end, and in place: the other matches keep their positions, and the cursor follows.
        const matches = []
        text.replace(pattern, (match, ...rest) => matches.unshift([rest.find(Number.isInteger), match.length]))
        removing = true
        for (const [start, length] of matches)
            remove(start, start + length)
        removing = false
    }
    property bool removing: false

    implicitWidth: 400
    implicitHeight: 40
    leftPadding: 12
    rightPadding: spinner.running ? 36 : 12
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    hoverEnabled: true
    persistentSelection: !!menu && menu.visible
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize
    color: enabled ? Gui.Theme.palette.textColor : Gui.Theme.palette.alternateTextColor
    selectionColor: Gui.Theme.palette.primaryColor
    selectedTextColor: Gui.Theme.palette.textSelectionColor
    placeholderTextColor: Gui.Theme.palette.secondaryTextColor

    onTextChanged: if (removePattern && !removing) removeMatches()
    Accessible.description: errorText !== "" ? errorText : placeholderText

    background: FieldBackground {
        hovered: root.hovered
        focused: root.activeFocus
        contentState: root.contentState
    }

    Gui.Label {
        anchors { fill: parent; leftMargin: root.leftPadding; rightMargin: root.rightPadding }
        visible: root.length === 0 && root.preeditText === ""
        text: root.placeholderText
        color: root.placeholderTextColor
        opacity: root.placeholderTextOpacity
        font.pixelSize: root.placeholderPixelSize
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        elide: Text.ElideRight
    }

    Gui.BusyIndicator {
        id: spinner
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        running: root.contentState === Gui.TextFieldStates.LoadingState
        color: Gui.Theme.palette.primaryColor
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: root.menu ? Qt.RightButton : Qt.NoButton
        cursorShape: Qt.IBeamCursor
        onClicked: mouse => {
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.menu.popup(root, mouse.x, mouse.y)
        }
    }
}
