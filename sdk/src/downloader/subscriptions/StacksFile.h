#pragma once

#include "subscriptions/SubscriptionsSerializer.h"

namespace corvane::dravelin {

/// Replaces the file at `path` as a whole, or not at all.
ImportExportResult writeStacksFile(const std::string& path, const std::vector<SubscriptionPtr>& subscriptions);
ImportExportResult readStacksFile(const std::string& path, ImportedSubscriptions& subscriptions,
                                  std::optional<OversizedValue>& oversized);

} // namespace corvane::dravelin
