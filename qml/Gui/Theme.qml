import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.subscriptiondownloader.gui 1.0 as SubscriptionDownloader

// The theme of every window of the program.
Vitrel.Theme {
    palette: SubscriptionDownloader.Palette { accentColor: "#E20E75" }
}
