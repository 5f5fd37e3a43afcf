#include "subscriptions/SubscriptionsSerializer.h"

#include "CoreSupport.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace corvane::dravelin {
namespace {

using Json = nlohmann::json;

constexpr char kSubscriptionsKey[] = "subscriptions";
constexpr char kSubscriptionInfoKey[] = "subscriptionInfo";
constexpr char kDownloadSettingsKey[] = "downloadSettings";

Logger serializerLog()
{
    return coreLogger("SubscriptionsSerializer");
}

Json dateToJson(std::optional<std::int64_t> date)
{
    return date ? Json(*date) : Json();
}

Json toJson(const ImportedSubscription& subscription)
{
    return {{kSubscriptionInfoKey,
             {{"id", subscription.id},
              {"name", subscription.name},
              {"type", static_cast<std::int32_t>(subscription.type)},
              {"subscribedDate", subscription.subscribedDate},
              {"attributes", subscription.attributes}}},
            {kDownloadSettingsKey,
             {{"downloadFeed", subscription.downloadFeed},
              {"downloadLiked", subscription.downloadLiked},
              {"downloadFavorites", subscription.downloadFavorites},
              {"ignoreDepthLimit", subscription.ignoreDepthLimit},
              {"fromDate", dateToJson(subscription.fromDate)},
              {"toDate", dateToJson(subscription.toDate)}}}};
}

/// Null when `object` is no object or lacks the key.
const Json& member(const Json& object, const char* key)
{
    static const Json absent;
    const auto found = object.find(key);
    return found == object.end() ? absent : *found;
}

const Json& requiredMember(const Json& object, const char* key, const char* keyName)
{
    const Json& value = member(object, key);
    if (value.is_null())
        throw std::runtime_error(std::string("SusbscriptionSerializer::from_json: can't find ") + keyName);
    return value;
}

void requireObject(const Json& value, const char* recordName)
{
    if (!value.is_object())
        throw std::runtime_error(format("For %1% parsing JSON must be an object", recordName));
}

std::string text(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool flag(const Json& value)
{
    return value.is_boolean() && value.get<bool>();
}

/// Absent unless it is a number whose whole part fits.
template <typename Integer>
std::optional<Integer> number(const Json& value)
{
    const auto fitted = [](auto whole) {
        return std::in_range<Integer>(whole) ? std::optional(static_cast<Integer>(whole)) : std::nullopt;
    };
    if (value.is_number_unsigned())
        return fitted(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return fitted(value.get<std::int64_t>());
    if (value.is_number_float() && std::abs(value.get<double>()) < 0x1p63)
        return fitted(value.get<std::int64_t>());
    return std::nullopt;
}

SubscriptionType subscriptionType(const Json& value)
{
    return static_cast<SubscriptionType>(number<std::int32_t>(value).value_or(flag(value)));
}

ImportedSubscription readEntry(const Json& entry)
{
    requireObject(entry, "ImportedSubscription");
    const Json& info = requiredMember(entry, kSubscriptionInfoKey, "kSubscriptionInfoKey");
    const Json& settings = requiredMember(entry, kDownloadSettingsKey, "kDownloadSettingsKey");
    return {.name = text(member(info, "name")),
            .id = text(member(info, "id")),
            .attributes = text(member(info, "attributes")),
            .subscribedDate = number<std::int64_t>(member(info, "subscribedDate")).value_or(0),
            .type = subscriptionType(member(info, "type")),
            .downloadFeed = flag(member(settings, "downloadFeed")),
            .downloadLiked = flag(member(settings, "downloadLiked")),
            .downloadFavorites = flag(member(settings, "downloadFavorites")),
            .ignoreDepthLimit = flag(member(settings, "ignoreDepthLimit")),
            .fromDate = number<std::int64_t>(member(settings, "fromDate")),
            .toDate = number<std::int64_t>(member(settings, "toDate"))};
}

} // namespace

ImportExportResult serializeSubscriptions(const std::vector<SubscriptionPtr>& subscriptions, std::ostream& output)
try {
    Json root;
    for (const SubscriptionPtr& subscription : subscriptions)
        root[kSubscriptionsKey].push_back(toJson(SubscriptionInfo::fromSubscription(*subscription)));

    // A name from the service need not be valid UTF-8.
    output << root.dump(/*indent=*/-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    return ImportExportResult::Success;
} catch (...) {
    serializerLog().info("serializeSubscriptions: an exception was thrown: %1%", exceptionText());
    return ImportExportResult::SerializingError;
}

ImportExportResult deserializeSubscriptions(std::istream& input, ImportedSubscriptions& subscriptions)
try {
    const Json root = Json::parse(input);
    requireObject(root, "ImportedSubscriptions");

    ImportedSubscriptions entries;
    for (const Json& entry : requiredMember(root, kSubscriptionsKey, "kSubscriptionsKey"))
        entries.push_back(readEntry(entry));
    subscriptions = std::move(entries);
    return ImportExportResult::Success;
} catch (...) {
    serializerLog().info("deserializeSubscriptions: error while parsing json; exception = %1%", exceptionText());
    return ImportExportResult::DeserializingError;
}

} // namespace corvane::dravelin
