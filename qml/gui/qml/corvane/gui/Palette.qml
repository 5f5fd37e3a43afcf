import QtQuick
import corvane.base 1.0 as Base

// The colours of the controls: the system's, unless fixed here. An application's theme derives its own from this.
QtObject {
    property SystemPalette system: SystemPalette { colorGroup: SystemPalette.Active }
    // The desktop's colours of greyed controls.
    property SystemPalette systemGreyed: SystemPalette { colorGroup: SystemPalette.Disabled }
    property bool darkTheme: system.window.hslLightness < 0.5

    property color whiteBaseColor: "#FFFFFF"
    property color blackBaseColor: "#000000"
    property color blackBaseColorWithAlpha: Base.Graphics.setAlpha(blackBaseColor, 0.4)
    property color grayFixedBaseColor: "#e9e9e9"
    property color grayFixedBaseColorWithAlpha: Base.Graphics.setAlpha(grayFixedBaseColor, 0.6)
    property color lightGrayFixedBaseColor: "#f6f6f6"
    property color fadeLightColor: "#36384A"

    property color windowColor: system.window
    property color baseColor: system.base
    property color alternateBaseColor: system.alternateBase
    property color mutedBaseColor: darkTheme ? baseColor : "#f7f7f8"
    property color borderColor: system.mid
    // The outline of a control that is all there is of its edge, such as a text field's box on a ground of its own
    // colour or a switch's track: it stands out from the ground by 3:1, as a control's state must.
    property color controlBorderColor: borderColor
    property color delimiterColor: Base.Graphics.setAlpha(windowTextColor, 0.18)
    property color disabledColor: Base.Graphics.mergeColors(baseColor, borderColor, 0.5)
    property color hoveredColor: Base.Graphics.mergeColors(textColor, baseColor, 0.032)
    property color listHoveredColor: Base.Graphics.mergeColors(textColor, baseColor, 0.06)
    property color listPressedColor: Base.Graphics.mergeColors(textColor, baseColor, 0.12)

    property color windowTextColor: system.windowText
    property color textColor: system.text
    property color secondaryTextColor: Base.Graphics.mergeColors(textColor, baseColor, 0.56)
    property color alternateTextColor: Base.Graphics.mergeColors(textColor, baseColor, 0.4)
    property color textSelectionColor: "#ffffff"

    property color highlightColor: system.highlight
    property color primaryColor: highlightColor
    // Dark enough to be read on a light ground, by 4.5:1 at least.
    property color errorColor: "#D72903"
    property color linkColor: "#2372BC"
    property color linkHoverColor: "#125688"
    property color linkPressedColor: "#9fc7ed"

    // Whether a greyed control is drawn in the desktop's colours of greyed controls rather than faded, as where the
    // palette takes the desktop's own colours: a faded colour of high contrast is one that the desktop did not choose
    // and that may not be read. Controls take their colours through `textWhen` and `groundWhen`.
    property bool greyedByColour: false
    property color greyedTextColor: systemGreyed.text
    property color greyedGroundColor: systemGreyed.button

    // The colour of a text, an icon or a border of a control, enabled or not.
    function textWhen(enabled, colour) {
        return enabled || !greyedByColour ? colour : greyedTextColor
    }
    // The colour of a control's ground, enabled or not.
    function groundWhen(enabled, colour) {
        return enabled || !greyedByColour ? colour : greyedGroundColor
    }

    property real disabledOpacity: greyedByColour ? 1 : darkTheme ? 0.6 : 0.4
    property real disabledLightOpacity: darkTheme ? disabledOpacity : 0.8
    property real iconOpacity: 0.6
}
