import QtQuick
import corvane.gui 1.1 as Gui

// The box of a text field or a combo box.
Rectangle {
    property bool hovered: false
    property bool focused: false
    property int contentState: Gui.TextFieldStates.DefaultState

    readonly property Gui.Palette colors: Gui.Theme.palette

    radius: 6
    color: enabled ? colors.baseColor : colors.mutedBaseColor
    border.color: !enabled ? colors.disabledColor
                : contentState === Gui.TextFieldStates.ErrorState ? colors.errorColor
                : focused ? colors.primaryColor
                : hovered ? colors.secondaryTextColor : colors.controlBorderColor
    // The focus shows in the width too, where the accent is the colour of the border.
    border.width: focused ? 2 : 1
}
