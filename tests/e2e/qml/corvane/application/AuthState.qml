import QtQml
QtObject { enum AuthState { LoggedInState, LoggedOutState, LoadState } }
