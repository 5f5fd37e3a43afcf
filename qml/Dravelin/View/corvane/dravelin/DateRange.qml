// Its fields are made only by their Repeater: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0
import corvane.application 1.0 as Application

// The days whose posts a new subscription keeps, both included. An empty field sets no bound; the range stays
// ordered and between 2000-01-01 and today.
Column {
    id: root

    property Application.FiltersViewModel filters: null
    // The last text that was not a day, which the field gave up for the bound it had; said below the fields.
    property string refused
    // Whether the refused text was typed into the first field.
    property bool refusedFrom

    readonly property string dayFormat: "yyyy-MM-dd"

    // The day of a text in the day format, or null for an empty, unreadable or impossible one.
    function parsed(text) {
        const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.trim())
        if (!match)
            return null
        const day = new Date(+match[1], +match[2] - 1, +match[3])
        // Date moves the 30th of February on into March.
        return day.getMonth() === +match[2] - 1 && day.getDate() === +match[3] ? day : null
    }
    function isDay(day) { return !!day && !isNaN(day.getTime()) }
    function shown(day) { return isDay(day) ? Qt.formatDate(day, dayFormat) : "" }
    function clamped(day) {
        const now = new Date()
        const today = new Date(now.getFullYear(), now.getMonth(), now.getDate())
        const earliest = new Date(2000, 0, 1)
        return day < earliest ? earliest : day > today ? today : day
    }

    // The first bound, or the last; an invalid day where there is none.
    function bound(isFrom) {
        if (!filters)
            return new Date(NaN)
        return isFrom ? filters.dateFrom : filters.dateTo
    }
    function setBound(isFrom, day) {
        if (isFrom)
            filters.dateFrom = day
        else
            filters.dateTo = day
    }

    // Takes what the user typed in one field; the other bound follows when the range would turn round.
    function apply(field, isFrom) {
        refused = ""
        if (field.text.trim() === "") {
            setBound(isFrom, new Date(NaN))
            return
        }
        const typed = parsed(field.text)
        if (!typed) {
            refusedFrom = isFrom
            refused = field.text.trim()
            field.text = shown(bound(isFrom))
            return
        }
        const day = clamped(typed)
        const other = bound(!isFrom)
        if (isDay(other) && (isFrom ? day > other : day < other))
            setBound(!isFrom, day)
        setBound(isFrom, day)
        field.text = shown(day)
    }

    spacing: Style.spacingSmall

    Gui.Label {
        text: qsTr("Date range")
        color: Gui.Theme.palette.secondaryTextColor
    }
    Row {
        width: parent.width
        spacing: Style.spacing

        Repeater {
            model: [{ name: "dateFrom", title: qsTr("From Date") },
                    { name: "dateTo", title: qsTr("To Date") }]

            Column {
                id: date

                required property var modelData
                width: (parent.width - Style.spacing) / 2
                spacing: Style.spacingSmall

                Gui.Label {
                    text: date.modelData.title
                    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
                }
                Gui.TextField {
                    id: field
                    readonly property bool isFrom: date.modelData.name === "dateFrom"
                    readonly property date bound: root.bound(isFrom)
                    objectName: date.modelData.name
                    width: parent.width
                    height: Style.controlHeight
                    enabled: !!root.filters
                    placeholderText: "YYYY-MM-DD"
                    inputMethodHints: Qt.ImhDate
                    text: root.shown(bound)
                    Accessible.name: date.modelData.title
                    errorText: root.refused !== "" && root.refusedFrom === isFrom ? refusal.text : ""
                    // A binding is lost once the user types, so the view model's changes (a reset) are shown here.
                    onBoundChanged: text = root.shown(bound)
                    onEditingFinished: root.apply(field, isFrom)
                }
            }
        }
    }
    Gui.FieldError {
        id: refusal
        objectName: "dateRefused"
        width: parent.width
        visible: root.refused !== ""
        text: qsTr("“%1” is not a day, so the date stays as it was. Type a day as YYYY-MM-DD.").arg(root.refused)
    }
}
