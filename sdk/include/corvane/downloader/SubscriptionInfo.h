#pragma once

#include <corvane/downloader/DownloadSettings.h>

#include <string>
#include <vector>

namespace corvane::dravelin {

class Subscription;

/// What a subscription is made from: what a link or a typed name resolves to, or an entry of an exported file.
struct SubscriptionInfo
{
    static SubscriptionInfo fromSubscription(const Subscription& subscription);

    /// Whether a subscription can be made of this record alone: it has a name and a type, a track has an id, and
    /// `settings` suit the type.
    bool isValid() const;

    bool operator==(const SubscriptionInfo&) const = default;

    std::string name;
    std::string id;
    /// The text of a JSON object, or empty.
    std::string attributes;
    std::int64_t subscribedDate = 0;
    SubscriptionType type = SubscriptionType::Undefined;
    /// What it downloads. An entry of an exported file that names no source has none, and is not valid.
    DownloadSettings settings{.sources = {}};
};

/// The longest name or id that an exported file may hold, in characters: the service's are far shorter.
inline constexpr std::size_t maxImportedTextCharacters = 1'000;
/// The largest attributes of an entry of an exported file, in bytes: the program's own few marks are far smaller.
inline constexpr std::size_t maxImportedAttributesBytes = 64 * 1024;

using ImportedSubscription = SubscriptionInfo;
using ImportedSubscriptions = std::vector<ImportedSubscription>;

} // namespace corvane::dravelin
