// Its icon is made only by its holder, from the component itself.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A text field with an icon on its left and a spinner while `busy`. The icon may be replaced by `leftItem`.
Gui.TextField {
    id: root

    property url iconSource: "qrc:/image/search.svg"
    property Component leftItem: null
    property bool busy: false

    implicitHeight: Style.controlHeight + 4
    leftPadding: 40
    contentState: busy ? Gui.TextFieldStates.LoadingState : Gui.TextFieldStates.DefaultState
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    // Not a Loader, which refuses a component bound to the file that declares it.
    Gui.BoundLoader {
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: 20
        height: 20
        givesWidth: true
        givesHeight: true
        sourceComponent: root.leftItem ? root.leftItem : searchIcon
    }

    Component {
        id: searchIcon

        Gui.ColoredImage {
            sourceSize: Qt.size(20, 20)
            source: root.iconSource
            color: Gui.Theme.palette.secondaryTextColor
        }
    }
}
