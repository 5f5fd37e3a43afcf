import QtQuick
import QtQuick.Templates as T
import corvane.gui 1.1 as Gui

// One entry in the list of a ComboBox.
T.ItemDelegate {
    id: root

    required property int index
    required property var model
    // The combo box's text role; without one the entry itself is the text.
    property string textRole
    readonly property var entry: "modelData" in model ? model.modelData : model
    property bool isSeparator: !!entry && !!entry.isSeparator
    property color textColor: Gui.Theme.palette.textColor
    // Given the entry's index, says whether `hintText` follows its text.
    property var hintIndexFunction: null
    property string hintText
    property color hintTextColor: Gui.Theme.palette.secondaryTextColor

    implicitWidth: 200
    implicitHeight: isSeparator ? 1 : 32
    leftPadding: 12
    rightPadding: 12
    spacing: 6
    hoverEnabled: true
    enabled: !isSeparator
    // The keyboard stays with the combo box while Up and Down move the highlighted entry: the entry says it is chosen.
    Accessible.name: text
    Accessible.selectable: !isSeparator
    Accessible.selected: highlighted
    Component.onCompleted: Gui.CurrentEntry.follow(root, "highlighted")
    text: isSeparator || entry === undefined || entry === null ? "" : (entry[textRole] ?? entry.label ?? entry)

    // Made at once, since its parts are named; no user of the control replaces it.
    contentItem: Row { // qmllint disable deferred-property-id
        spacing: root.spacing

        Gui.Label {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.availableWidth - (hint.visible ? hint.width + root.spacing : 0))
            text: root.text
            textFormat: Text.PlainText
            color: root.textColor
            elide: Text.ElideRight
        }
        Gui.Label {
            id: hint
            anchors.verticalCenter: parent.verticalCenter
            // A function that the user sets: Qt cannot tell that the property holds one.
            visible: !root.isSeparator && !!root.hintIndexFunction && !!root.hintIndexFunction(root.index) // qmllint disable type
            text: root.hintText
            color: root.hintTextColor
        }
    }

    background: Rectangle {
        radius: root.isSeparator ? 0 : 4
        color: root.isSeparator ? Gui.Theme.palette.delimiterColor
             : root.down ? Gui.Theme.palette.listPressedColor
             : root.hovered || root.highlighted ? Gui.Theme.palette.listHoveredColor : "transparent"
    }
}
