import QtQuick

QtObject {
    enum ContentStates { DefaultState, LoadingState, ErrorState }
}
