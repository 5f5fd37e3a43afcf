import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application

// What a new account subscription downloads: its feed, its liked posts, the days it keeps, and whether all of it in
// one go.
SubscriptionDownloader.SubscriptionOptions {
    id: root

    property var viewModel: null
    readonly property Application.FiltersViewModel filters: viewModel ? viewModel.filtersViewModel : null

    function switchOf(title, icon, flag) {
        return {
            title, icon,
            checked: !!filters && (filters.filters & flag) !== 0,
            toggle: on => on ? filters.addFilter(flag) : filters.removeFilter(flag)
        }
    }

    objectName: "advancedSubscribeSettings"
    contentSwitches: [
        switchOf(qsTr("Feed"), "qrc:/image/feed.svg", Application.FiltersViewModel.Feed),
        switchOf(qsTr("Liked"), "qrc:/image/liked.svg", Application.FiltersViewModel.Liked)
    ]
    resetAvailable: !!filters && filters.resetAvailable
    downloadAvailable: !!filters && filters.downloadAvailable && !!viewModel && viewModel.downloadAvailable
    unavailableReason: !!filters && (filters.filters & (Application.FiltersViewModel.Feed | Application.FiltersViewModel.Liked)) === 0
                       ? qsTr("Choose Feed, Liked or both to download") : ""
    onResetRequested: filters.reset()

    DateRange {
        width: parent.width
        filters: root.filters
    }
    Vitrel.Switch {
        objectName: "uninterruptedDownload"
        width: parent.width
        text: qsTr("Download the entire subscription without interruptions")
        description: qsTr("Large accounts and hashtags are downloaded in parts, 1000 items at a time. Your confirmation is required to save each subsequent thousand. Enable this setting to download without interruptions on confirmation.")
        checked: !!root.filters && root.filters.uninterruptedDownload
        onToggled: root.filters.uninterruptedDownload = checked
    }
}
