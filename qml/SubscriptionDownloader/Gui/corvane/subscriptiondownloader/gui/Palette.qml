import QtQuick
import corvane.base 1.0 as Base
import corvane.gui.vitrel 1.0 as Vitrel

Vitrel.Palette {
    readonly property color carouselButtonHoverColor: "#262626"
    readonly property color carouselButtonPressedColor: Base.Graphics.setAlpha(carouselButtonHoverColor, 0.85)
}
