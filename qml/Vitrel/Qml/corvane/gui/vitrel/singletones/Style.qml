pragma Singleton
import QtQuick

// The spacing and the sizes that every view shares.
QtObject {
    readonly property int spacingSmall: 4
    readonly property int spacing: 8
    readonly property int spacingLarge: 16
    readonly property int spacingHuge: 24
    readonly property int margin: 24
    readonly property int radius: 8
    readonly property int radiusSmall: 4
    readonly property int controlHeight: 36
    readonly property int iconSize: 20
    readonly property int fadeDuration: 150
    // The stacking of the window's top layer: its dialogs and panels at 0, the notices in front of them, and in front
    // of those the menus, which close at the next click.
    readonly property int noticeLayer: 1
    readonly property int menuLayer: 2
}
