import QtQuick

// A stack's error line as the stack words it, and what a stack held at its limit adds to it. A single download's
// error is told by its stack, an import's or an export's and a proxy's by their view models.
QtObject {
    id: root

    required property bool loggedIn

    // The error line of a stack, as its outcome words it for the user in or out.
    function stackErrorDescription(stack) {
        if (!stack)
            return ""
        return loggedIn ? stack.outcome.text : stack.outcome.loggedOutText
    }

    // What the warning of a stack held at its limit adds to its reason: what has been saved, and that the rest waits.
    function stackLimitDetails(stack) {
        return qsTr("Saved so far: %Ln item(s). The others wait until you download more of them.", "", stack.videosCount)
    }
}
