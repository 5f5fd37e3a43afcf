import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
// The stacks' own classes, by whose enumerations the views tell a stack's state.
import corvane.subscriptiondownloader 1.0

// One line on the stack's run: waiting, updating, when it was updated, or why it failed.
Gui.Label {
    id: root

    property SubscriptionStack viewModel: null
    // Whether the last run was stopped before its end, which the application's stacks tell.
    property bool paused: false
    // The error line, from the views' `texts`: shown only while the stack has failed or is held at its limit.
    property string failureText
    // What a running stack is doing, such as "Updating".
    property string receivingText: qsTr("Updating")

    readonly property int state: viewModel ? viewModel.state : SubscriptionStack.InitState
    readonly property bool failed: state === SubscriptionStack.ErrorState
                                   || (!!viewModel && viewModel.limited)

    function timeText(date) {
        return Qt.formatDateTime(date, Qt.locale().timeFormat(Locale.ShortFormat))
    }

    // A line with little room, beside a large account's counts in the digits of the locale, goes on below rather than
    // losing its end.
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
    color: failed ? Gui.Theme.palette.errorColor : Gui.Theme.palette.secondaryTextColor
    text: {
        if (!viewModel)
            return ""
        if (failed)
            return failureText
        switch (state) {
        case SubscriptionStack.WaitingState:
            // Its place, once the list has given it one: the stacks in line run in that order, one at a time.
            return viewModel.placeInLine > 0 ? qsTr("Waiting for its turn, number %L1 in line").arg(viewModel.placeInLine)
                                             : qsTr("Waiting for its turn")
        case SubscriptionStack.CooldownState:
            return qsTr("Next update at %1").arg(timeText(viewModel.loadStartTime))
        case SubscriptionStack.ReceivingState:
            return receivingText + "..."
        case SubscriptionStack.DoneState:
            // A run that was stopped before its end has not got everything: the next update goes on with it.
            if (paused)
                return qsTr("Paused")
            return isNaN(viewModel.lastUpdateTime) ? ""
                 : qsTr("Updated %1").arg(Base.Transform.dateTimeText(viewModel.lastUpdateTime))
        default:
            return qsTr("Preparing...")
        }
    }
}
