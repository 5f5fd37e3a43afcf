import QtQml
import corvane.application 1.0 as Application
// The account that the program is logged in to, if any.
QtObject {
    property string username
    property string avatarUrl
    property int state: Application.AuthState.LoggedOutState
    property bool sessionOutOfReach: false
    property bool keyringRefused: false
    property int retries: 0
    function retryRestore() { ++retries }
    function toggleLogin() {
        const loggedIn = state === Application.AuthState.LoggedInState
        state = loggedIn ? Application.AuthState.LoggedOutState : Application.AuthState.LoggedInState
        username = loggedIn ? "" : "pelmora.user"
    }
}
