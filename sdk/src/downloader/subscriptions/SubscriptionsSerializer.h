#pragma once

#include <corvane/downloader/Results.h>
#include <corvane/downloader/Subscription.h>
#include <corvane/downloader/SubscriptionInfo.h>

#include <iosfwd>

// The exported list of subscriptions: one line of JSON with what identifies each and its settings, but no media.
//
//     {"subscriptions":[{"downloadSettings":{…},"subscriptionInfo":{…}},…]}

namespace corvane::dravelin {

/// Writes nothing on failure, and "null" for an empty list.
ImportExportResult serializeSubscriptions(const std::vector<SubscriptionPtr>& subscriptions, std::ostream& output);

/// A field of the wrong type counts as absent, but one entry of the wrong shape fails the whole document, and so does
/// a name, an id or attributes beyond the limits of an imported record. On failure `subscriptions` stays as it was,
/// and `problem` tells why where it can.
ImportExportResult deserializeSubscriptions(std::istream& input, ImportedSubscriptions& subscriptions,
                                            std::optional<ImportProblem>& problem);

} // namespace corvane::dravelin
