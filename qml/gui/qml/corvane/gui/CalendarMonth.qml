// Its days are made only by its Repeater: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui

// The days of one month in a DatePicker. Its height ends where the next month's first week begins, so that the
// months follow each other without a gap; the days of a shared week hang over.
Item {
    id: root

    // The picker is a DatePicker, which cannot be named here: it names this type in turn.
    required property var picker
    required property date firstDay
    property bool isCurrent: false

    readonly property int dayCount: new Date(firstDay.getFullYear(), firstDay.getMonth() + 1, 0).getDate()
    readonly property int firstColumn: (firstDay.getDay() - picker.daysOrderLocale.firstDayOfWeek + 7) % 7

    width: 7 * picker.cellWidth
    height: Math.floor((firstColumn + dayCount) / 7) * picker.cellHeight

    Repeater {
        model: root.dayCount

        Rectangle {
            id: cell

            required property int index
            readonly property date day: new Date(root.firstDay.getFullYear(), root.firstDay.getMonth(), index + 1)
            readonly property bool isSelected: day.toDateString() === root.picker.selectedDate.toDateString()
            readonly property Gui.Palette colors: Gui.Theme.palette

            objectName: Qt.formatDate(day, Qt.ISODate)
            x: (root.firstColumn + index) % 7 * width
            y: Math.floor((root.firstColumn + index) / 7) * height
            width: root.picker.cellWidth
            height: root.picker.cellHeight
            radius: height / 2
            enabled: root.isCurrent && root.picker.isAllowed(day)
            color: isSelected ? colors.primaryColor
                 : area.pressed ? colors.listPressedColor
                 : enabled && area.containsMouse ? colors.listHoveredColor : "transparent"

            Gui.Label {
                anchors.centerIn: parent
                text: cell.index + 1
                color: cell.isSelected ? cell.colors.textSelectionColor : cell.colors.textColor
            }

            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    root.picker.selectedDate = cell.day
                    root.picker.dateClicked()
                }
            }
        }
    }
}
