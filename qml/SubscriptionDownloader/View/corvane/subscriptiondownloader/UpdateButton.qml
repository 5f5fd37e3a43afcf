import QtQuick
import corvane.gui 1.1 as Gui
// The stacks' own classes, by whose enumerations the views tell a stack's state.
import corvane.subscriptiondownloader 1.0

// Updates a stack, or pauses it while it runs.
Gui.IconButton {
    id: root

    property SubscriptionStack viewModel: null
    readonly property bool running: !!viewModel && (viewModel.state === SubscriptionStack.WaitingState
                                                   || viewModel.state === SubscriptionStack.CooldownState
                                                   || viewModel.state === SubscriptionStack.ReceivingState)

    function act() {
        if (running)
            viewModel.stop(false)
        else
            viewModel.update(false)
    }

    enabled: !!viewModel && viewModel.stackInitialized
    padding: 6
    iconWidth: 20
    iconHeight: 20
    iconSourceWidth: 20
    iconSourceHeight: 20
    source: running ? "qrc:/image/pause.svg" : "qrc:/image/update.svg"
    tooltipText: running ? qsTr("Pause") : qsTr("Update")
    onClicked: act()
}
