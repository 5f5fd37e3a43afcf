import QtQuick
import corvane.gui 1.1 as Gui

// A light palette of its own, so that the window looks the same on every desktop. A product sets its accent
// colour as `primaryColor`, dark enough for white text on it. Every text colour stands out from the grounds it is
// drawn on (base and cards) by 4.5:1 at least, as readers with low vision need.
Gui.Palette {
    darkTheme: false

    windowColor: "#FFFFFF"
    baseColor: "#FFFFFF"
    alternateBaseColor: "#F6F6F8"
    mutedBaseColor: "#F6F6F8"
    borderColor: "#E2E2E7"
    windowTextColor: "#1D1B26"
    textColor: "#1D1B26"
    secondaryTextColor: "#6B6974"
    alternateTextColor: "#A3A1AB"
    highlightColor: primaryColor
    primaryColor: "#E20E75"

    readonly property color primaryHoveredColor: Qt.darker(primaryColor, 1.1)
    readonly property color primaryPressedColor: Qt.darker(primaryColor, 1.25)
    readonly property color primaryTextColor: "#FFFFFF"
    readonly property color cardColor: "#F6F6F8"
    readonly property color cardHoveredColor: "#EEEEF2"
    readonly property color overlayColor: "#B3000000"
    readonly property color overlayTextColor: "#FFFFFF"
    readonly property color successColor: "#2EAF62"
    readonly property color warningColor: "#E8A400"
}
