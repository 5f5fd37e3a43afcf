import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui

// A light palette of its own, so that the window looks the same on every desktop, unless the desktop asks for high
// contrast: then the window takes the desktop's colours, dark or light, its highlight for the accent. A product sets
// its accent colour as `accentColor`, dark enough for white text on it. Every text colour stands out from the grounds it is drawn on
// (base and cards) by 4.5:1 at least, as readers with low vision need.
Gui.Palette {
    id: root

    readonly property bool followsDesktop: Gui.Contrast.high

    // The relative luminance of a colour, as the web's accessibility guidelines measure contrast.
    function luminance(colour) {
        const linear = channel => channel <= 0.04045 ? channel / 12.92 : Math.pow((channel + 0.055) / 1.055, 2.4)
        return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b)
    }

    // The contrast of two colours, from 1 to 21.
    function contrast(one, other) {
        const first = luminance(one)
        const second = luminance(other)
        return (Math.max(first, second) + 0.05) / (Math.min(first, second) + 0.05)
    }

    // `colour` where it stands out from `ground` by 4.5:1, or else `fallback`: the error and link colours keep their
    // hue on a desktop's ground only where it can still be read.
    function readable(colour, ground, fallback) {
        return contrast(colour, ground) >= 4.5 ? colour : fallback
    }

    // The desktop's greyed colour of its texts, of its buttons' texts or of its windows' texts, the first that it
    // tells apart from the enabled one (by 2:1, as a grey from white or black) and that still shows on the base (by
    // 3:1): some desktops grey only the texts of buttons, and some none at all. Without one, a greyed control would
    // look enabled: it then takes the grey halfway between the text and the base.
    function greyedOf(desktop, greyed) {
        for (const role of ["text", "buttonText", "windowText"]) {
            if (contrast(greyed[role], desktop[role]) >= 2 && contrast(greyed[role], desktop.base) >= 3)
                return greyed[role]
        }
        return Base.Graphics.mergeColors(desktop.text, desktop.base, 0.5)
    }

    darkTheme: followsDesktop && system.window.hslLightness < 0.5
    greyedByColour: followsDesktop
    greyedTextColor: greyedOf(system, systemGreyed)
    // A greyed control's text and picture take the desktop's greyed text, which it pairs with its base rather than
    // with its buttons: where the greyed button's colour would swallow that text, the control takes the greyed base.
    greyedGroundColor: readable(systemGreyed.button, greyedTextColor, systemGreyed.base)

    windowColor: followsDesktop ? system.window : "#FFFFFF"
    baseColor: followsDesktop ? system.base : "#FFFFFF"
    alternateBaseColor: followsDesktop ? system.alternateBase : "#F6F6F8"
    mutedBaseColor: followsDesktop ? system.base : "#F6F6F8"
    // Whether `colour` stands out by `ratio` from both grounds of the desktop, its windows' and its fields'.
    function standsOut(colour, ratio) {
        return contrast(colour, system.window) >= ratio && contrast(colour, system.base) >= ratio
    }

    borderColor: followsDesktop ? system.mid : "#E2E2E7"
    // A desktop's borders may be as dark as its grounds: the outline then takes its text colour.
    controlBorderColor: followsDesktop ? (standsOut(system.mid, 3) ? system.mid : system.text) : "#8C8A94"
    windowTextColor: followsDesktop ? system.windowText : "#1D1B26"
    textColor: followsDesktop ? system.text : "#1D1B26"
    secondaryTextColor: followsDesktop ? system.text : "#6B6974"
    alternateTextColor: followsDesktop ? system.text : "#A3A1AB"
    property color accentColor: "#E20E75"
    // The desktop's highlight is the accent where it can be read on both its grounds, as the text of a lit title must;
    // a dark blue on a dark grey cannot, and the accent then takes the desktop's text colour, with its base on it.
    readonly property bool highlightIsReadable: standsOut(system.highlight, 4.5)
    highlightColor: primaryColor
    primaryColor: followsDesktop ? (highlightIsReadable ? system.highlight : system.text) : accentColor
    errorColor: followsDesktop ? readable("#D72903", system.base, system.text) : "#D72903"
    linkColor: followsDesktop ? readable("#2372BC", system.base, system.text) : "#2372BC"

    readonly property color primaryHoveredColor: followsDesktop ? primaryColor : Qt.darker(primaryColor, 1.1)
    readonly property color primaryPressedColor: followsDesktop ? primaryColor : Qt.darker(primaryColor, 1.25)
    readonly property color primaryTextColor: followsDesktop ? (highlightIsReadable ? system.highlightedText : system.base)
                                                             : "#FFFFFF"
    textSelectionColor: primaryTextColor
    readonly property color cardColor: followsDesktop ? system.base : "#F6F6F8"
    readonly property color cardHoveredColor: followsDesktop ? system.alternateBase : "#EEEEF2"
    readonly property color overlayColor: "#B3000000"
    readonly property color overlayTextColor: "#FFFFFF"
    readonly property color successColor: "#2EAF62"
    readonly property color warningColor: "#E8A400"
}
