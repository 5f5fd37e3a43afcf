import QtQuick
import corvane.application 1.0 as Application

// The error text of a proxy that cannot be used, and a stack's error line as the stack words it. A single download's
// error is told by its stack, an import's or an export's by its view model.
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

    // Why requests are held back by the proxy settings, or nothing where they are not.
    function proxyProblem(proxy) {
        switch (proxy ? proxy.issue : Application.ProxyViewModel.NoIssue) {
        case Application.ProxyViewModel.InvalidPort:
            return qsTr("The proxy's port is not a number from 1 to 65535. Nothing is sent until the proxy settings are corrected")
        case Application.ProxyViewModel.ReadingPassword:
            return qsTr("The proxy password is being read from the keyring. Nothing is sent until it comes")
        case Application.ProxyViewModel.PasswordOutOfReach:
            return qsTr("The keyring did not give the proxy password. Please enter it in the proxy settings")
        case Application.ProxyViewModel.NoPassword:
            return qsTr("The proxy has a login but no password. Please enter it in the proxy settings")
        }
        return ""
    }
}
