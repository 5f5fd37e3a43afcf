import QtQuick

Rectangle {
    readonly property string dialogTitle: Qt.application.name

    width: 960
    height: 640
}
