pragma Singleton
import QtQuick

QtObject {
    readonly property string previousTab: "Shift+Ctrl+Tab"
    readonly property string nextTab: "Ctrl+Tab"
}
