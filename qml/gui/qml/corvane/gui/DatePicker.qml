// Its days and months are made only by a Repeater and as the list's delegates: Qt 6.4's Loader would refuse a
// bound component, and a list would make no footer of one.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui

// A calendar that scrolls from month to month. Only the months in view exist.
Rectangle {
    id: root

    property date minimumDate: new Date(2000, 0, 1)
    property date maximumDate: new Date(2050, 11, 31, 23, 59, 59)
    property date selectedDate: new Date()
    // Its first day of the week is the first column.
    property var daysOrderLocale: Qt.locale()
    readonly property int cellWidth: 34
    readonly property int cellHeight: 34
    // The first day of the month in the middle of the view.
    readonly property date currentMonth: months.firstDayOf(months.current)

    readonly property T.Action previousAction: T.Action {
        // The lint finds QtQuick's StandardKey in a function only, not in a binding.
        shortcut: StandardKey.MoveToPreviousPage // qmllint disable unqualified
        enabled: root.visible && months.current > 0
        onTriggered: months.scrollBy(-1)
    }
    readonly property T.Action nextAction: T.Action {
        // As above.
        shortcut: StandardKey.MoveToNextPage // qmllint disable unqualified
        enabled: root.visible && months.current < months.count - 1
        onTriggered: months.scrollBy(1)
    }

    signal dateClicked()

    // Whether any moment of the date's day lies in the range.
    function isAllowed(date) {
        const midnight = days => new Date(date.getFullYear(), date.getMonth(), date.getDate() + days)
        return midnight(0) <= maximumDate && midnight(1) > minimumDate
    }

    component MonthButton: Gui.IconButton {
        required property T.Action action

        padding: 9
        source: Qt.resolvedUrl("images/chevron-down.svg")
        enabled: action.enabled
        onClicked: action.trigger()
    }

    implicitWidth: column.width + 24
    implicitHeight: column.height + 24
    radius: 6
    color: Gui.Theme.palette.baseColor

    onSelectedDateChanged: months.showSelection()
    onMinimumDateChanged: Qt.callLater(months.showSelection)
    onMaximumDateChanged: Qt.callLater(months.showSelection)
    Component.onCompleted: months.showSelection()

    Column {
        id: column
        anchors.centerIn: parent

        Row {
            Gui.Label {
                width: 5 * root.cellWidth
                height: root.cellHeight
                leftPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: Base.Transform.standaloneMonthName(root.currentMonth.getMonth() + 1) + " "
                      + root.currentMonth.getFullYear()
                font { pixelSize: Gui.Theme.textMetrics.h2PixelSize; weight: Font.DemiBold }
            }
            MonthButton { action: root.previousAction; iconRotation: 180; Accessible.name: qsTr("Previous month") }
            MonthButton { action: root.nextAction; Accessible.name: qsTr("Next month") }
        }

        Row {
            Repeater {
                model: 7

                Gui.Label {
                    required property int index

                    width: root.cellWidth
                    height: 28
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Qt.locale().dayName((root.daysOrderLocale.firstDayOfWeek + index) % 7, Locale.ShortFormat)
                    color: Gui.Theme.palette.secondaryTextColor
                    font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
                }
            }
        }

        ListView {
            id: months

            property int current: 0

            function indexOf(date) {
                return 12 * (date.getFullYear() - root.minimumDate.getFullYear())
                        + date.getMonth() - root.minimumDate.getMonth()
            }

            function firstDayOf(index) {
                return new Date(root.minimumDate.getFullYear(), root.minimumDate.getMonth() + index, 1)
            }

            function jumpTo(index) {
                scrolling.stop()
                current = Math.max(0, Math.min(index, count - 1))
                positionViewAtIndex(current, ListView.Beginning)
            }

            function scrollBy(step) {
                scrolling.complete()
                scrolling.from = contentY
                jumpTo(current + step)
                scrolling.to = contentY
                scrolling.start()
            }

            function showSelection() {
                const isUsable = Base.DateUtils.isValid(root.selectedDate) && root.isAllowed(root.selectedDate)
                const index = indexOf(isUsable ? root.selectedDate : new Date())
                jumpTo(index >= 0 ? index : count - 1)
            }

            width: 7 * root.cellWidth
            height: 6 * root.cellHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            // The last days of the month above hang into the view.
            displayMarginBeginning: root.cellHeight
            model: Math.max(0, indexOf(root.maximumDate) + 1)
            delegate: CalendarMonth {
                required property int index

                picker: root
                firstDay: months.firstDayOf(index)
                isCurrent: index === months.current
            }
            // Lets the last month reach the top.
            bottomMargin: 2 * root.cellHeight

            onContentYChanged: {
                const middle = moving ? indexAt(0, contentY + height / 2) : -1
                if (middle >= 0)
                    current = middle
            }
            Component.onCompleted: flickDeceleration *= 2.3

            NumberAnimation { id: scrolling; target: months; property: "contentY"; duration: 150 }
        }
    }
}
