#pragma once

#include "subscriptions/SubscriptionsSerializer.h"

#include <functional>
#include <stop_token>

namespace corvane::dravelin {

/// Replaces the file at `path` as a whole, or not at all. `unfinished`, if given, is told the file written first.
ImportExportResult writeStacksFile(const std::string& path, const std::vector<SubscriptionPtr>& subscriptions,
                                   const std::function<void(const std::string&)>& unfinished = {});
/// Returns a `FileError` as soon as `stop` is requested, even while a read of the file never ends.
ImportExportResult readStacksFile(const std::string& path, ImportedSubscriptions& subscriptions,
                                  std::optional<ImportProblem>& problem, std::stop_token stop);

} // namespace corvane::dravelin
