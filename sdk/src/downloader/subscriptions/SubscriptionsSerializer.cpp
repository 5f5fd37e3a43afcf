#include "subscriptions/SubscriptionsSerializer.h"

#include "CoreSupport.h"

#include <corvane/utils/Encoding.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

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
    const DownloadSettings& settings = subscription.settings;
    return {{kSubscriptionInfoKey,
             {{"id", subscription.id},
              {"name", subscription.name},
              {"type", static_cast<std::int32_t>(subscription.type)},
              {"subscribedDate", subscription.subscribedDate},
              {"attributes", subscription.attributes}}},
            {kDownloadSettingsKey,
             {{"downloadFeed", settings.sources.contains(MediaSourceType::Feed)},
              {"downloadLiked", settings.sources.contains(MediaSourceType::Liked)},
              {"downloadFavorites", settings.sources.contains(MediaSourceType::Favorites)},
              {"ignoreDepthLimit", settings.ignoreDepthLimit},
              {"fromDate", dateToJson(settings.fromDate)},
              {"toDate", dateToJson(settings.toDate)}}}};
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

/// Walks the text of a document and leaves its place where the reader's checks can find it, so that the line of a
/// refused value is counted only when there is one.
class TrackedIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedIterator(const char* at, const char** place) : m_at(at), m_place(place) {}

    reference operator*() const { return *m_at; }
    TrackedIterator& operator++()
    {
        *m_place = ++m_at;
        return *this;
    }
    TrackedIterator operator++(int)
    {
        TrackedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_at;
    const char** m_place;
};

/// Thrown from inside the parser, which then stops at once.
struct Oversized
{
    OversizedValue value;
};

std::size_t characterCount(const std::string& text)
{
    // Every byte that does not continue a UTF-8 sequence begins a character.
    return std::ranges::count_if(text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
}

/// Checks each text of the document as the parser reads it, before the next one is read. A text holds no line break,
/// so the line where the parser stands is the line of the whole text.
class ValueLimits
{
public:
    ValueLimits(const char* begin, const char* const& place) : m_begin(begin), m_place(place) {}

    bool operator()(int, Json::parse_event_t event, const Json& parsed)
    {
        if (event == Json::parse_event_t::key)
            m_key = parsed.get<std::string>();
        else if (event == Json::parse_event_t::value && parsed.is_string())
            check(parsed.get_ref<const std::string&>());
        return true;
    }

private:
    void check(const std::string& text) const
    {
        const bool attributes = m_key == "attributes";
        if (!attributes && m_key != "name" && m_key != "id")
            return;
        const std::size_t length = attributes ? text.size() : characterCount(text);
        const std::size_t limit = attributes ? maxImportedAttributesBytes : maxImportedTextCharacters;
        if (length > limit)
            throw Oversized{{.line = 1 + std::size_t(std::count(m_begin, m_place, '\n')),
                             .key = m_key,
                             .length = length,
                             .limit = limit}};
    }

    const char* const m_begin;
    const char* const& m_place;
    std::string m_key;
};

Json parseChecked(const std::string& text)
{
    const char* place = text.data();
    ValueLimits limits(text.data(), place);
    return Json::parse(TrackedIterator(text.data(), &place), TrackedIterator(text.data() + text.size(), &place),
                       std::ref(limits));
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
            .settings = {.sources = selectedSources(flag(member(settings, "downloadFeed")),
                                                    flag(member(settings, "downloadLiked")),
                                                    flag(member(settings, "downloadFavorites"))),
                         .ignoreDepthLimit = flag(member(settings, "ignoreDepthLimit")),
                         .fromDate = number<std::int64_t>(member(settings, "fromDate")),
                         .toDate = number<std::int64_t>(member(settings, "toDate"))}};
}

/// How many continuation bytes a UTF-8 lead byte announces; none for a byte that leads nothing.
std::optional<std::size_t> continuationsAfter(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead < 0xE0)
        return 1;
    if (lead >= 0xE0 && lead < 0xF0)
        return 2;
    if (lead >= 0xF0 && lead < 0xF5)
        return 3;
    return std::nullopt;
}

/// Whether the bytes are UTF-8 text: each lead byte is followed by as many continuation bytes as it announces.
bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<std::size_t> continuations = continuationsAfter(static_cast<unsigned char>(text[at++]));
        if (!continuations || text.size() - at < *continuations)
            return false;
        for (const std::size_t end = at + *continuations; at < end; ++at) {
            if (!isUtf8Continuation(text[at]))
                return false;
        }
    }
    return true;
}

/// The line, counted from 1, of the byte at `offset`, counted from 1 as the parser counts it.
std::size_t lineAt(const std::string& text, std::size_t offset)
{
    const auto end = text.begin() + std::ptrdiff_t(std::min(offset, text.size()));
    return 1 + std::size_t(std::count(text.begin(), end, '\n'));
}

/// What keeps the text from being read at all: nothing in it, or UTF-16, whose every other byte of a Latin letter is
/// zero, with or without its byte order mark.
std::optional<ImportProblem> textProblem(const std::string& text)
{
    using Kind = ImportProblem::Kind;
    if (std::ranges::all_of(text, [](char byte) { return std::isspace(static_cast<unsigned char>(byte)); }))
        return ImportProblem{.kind = Kind::Empty};
    const std::string_view head = std::string_view(text).substr(0, 2);
    if (head == "\xFF\xFE" || head == "\xFE\xFF" || head.find('\0') != std::string_view::npos)
        return ImportProblem{.kind = Kind::Utf16};
    return std::nullopt;
}

ImportExportResult refuse(std::optional<ImportProblem>& problem, ImportProblem why)
{
    problem = std::move(why);
    return ImportExportResult::DeserializingError;
}

} // namespace

ImportExportResult serializeSubscriptions(const std::vector<SubscriptionPtr>& subscriptions, std::ostream& output)
try {
    // The list is there even when empty: a document without one is no export.
    Json root{{kSubscriptionsKey, Json::array()}};
    for (const SubscriptionPtr& subscription : subscriptions)
        root[kSubscriptionsKey].push_back(toJson(SubscriptionInfo::fromSubscription(*subscription)));

    // A name from the service need not be valid UTF-8.
    output << root.dump(/*indent=*/-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    return ImportExportResult::Success;
} catch (...) {
    serializerLog().info("serializeSubscriptions: an exception was thrown: %1%", exceptionText());
    return ImportExportResult::SerializingError;
}

ImportExportResult deserializeSubscriptions(std::istream& input, ImportedSubscriptions& subscriptions,
                                            std::optional<ImportProblem>& problem)
try {
    using Kind = ImportProblem::Kind;
    const std::string text(std::istreambuf_iterator<char>(input), {});
    if (std::optional<ImportProblem> unreadable = textProblem(text))
        return refuse(problem, *unreadable);

    Json root;
    try {
        root = parseChecked(text);
    } catch (const Json::parse_error& failure) {
        serializerLog().info("deserializeSubscriptions: no JSON: %1%", failure.what());
        if (!isUtf8(text))
            return refuse(problem, {.kind = Kind::NotUtf8});
        return refuse(problem, {.kind = Kind::NotJson, .line = lineAt(text, failure.byte)});
    }
    // The list may also be an object, whose members are taken in turn.
    if (!root.is_object() || !member(root, kSubscriptionsKey).is_structured())
        return refuse(problem, {.kind = Kind::NotAnExport});

    ImportedSubscriptions entries;
    for (const Json& entry : root[kSubscriptionsKey])
        entries.push_back(readEntry(entry));
    subscriptions = std::move(entries);
    return ImportExportResult::Success;
} catch (const Oversized& refused) {
    serializerLog().info("deserializeSubscriptions: line %1% holds a '%2%' of %3%, beyond %4%", refused.value.line,
                         refused.value.key, refused.value.length, refused.value.limit);
    return refuse(problem, {.kind = ImportProblem::Kind::Oversized, .oversized = refused.value});
} catch (...) {
    serializerLog().info("deserializeSubscriptions: error while parsing json; exception = %1%", exceptionText());
    return ImportExportResult::DeserializingError;
}

} // namespace corvane::dravelin
