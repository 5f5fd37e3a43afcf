import QtQuick
// The value type of a stack's outcome, whose name Qt 6.4 takes only from an import without a qualifier.
import corvane.application 1.0

// A stack's error line as the stack words it, and what a stack held at its limit adds to it. A single download's
// error is told by its stack, an import's or an export's and a proxy's by their view models.
QtObject {
    id: root

    required property bool loggedIn

    // The error line of a stack, as its outcome words it for the user in or out.
    function stackErrorDescription(stack: MediaStackViewModel): string {
        return stack ? outcomeText(stack.outcome) : ""
    }

    function outcomeText(outcome: stackOutcome): string {
        return loggedIn ? outcome.text : outcome.loggedOutText
    }

    // What the first button of the stack's warning does for the user in or out: a `MediaStackViewModel.StackAction`.
    function outcomeAction(outcome: stackOutcome): int {
        return loggedIn ? outcome.action : outcome.loggedOutAction
    }

    // What the warning of a stack held at its limit adds to its reason: what has been saved, and that the rest waits.
    function stackLimitDetails(stack: MediaStackViewModel): string {
        return qsTr("Saved so far: %Ln item(s). The others wait until you download more of them.", "", stack.videosCount)
    }
}
