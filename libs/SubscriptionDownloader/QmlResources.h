#pragma once

namespace SubscriptionDownloader {

/// Makes the library's QML modules and the controls they build on importable in every view of the dialog host.
/// The resources themselves are compiled into the program with the views. Call it once, before any view loads.
void initQmlResources();

} // namespace SubscriptionDownloader
