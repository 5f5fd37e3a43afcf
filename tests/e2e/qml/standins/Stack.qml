import QtQuick
import corvane.application 1.0 as Application
import standins
// A subscription stack, which words its outcome and counts its posts itself.
SubscriptionStackStandIn {
    stackType: Application.StackType.User
    state: Application.MediaStackViewModel.DoneState
    lastUpdateTime: new Date(2026, 11, 28, 9, 30)
    loadStartTime: new Date()
    mediaList: MediaList {}
}
