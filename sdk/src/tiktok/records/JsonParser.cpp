#include <corvane/tiktok/records/JsonParser.h>

#include "records/JsonFields.h"
#include "records/RecordParsers.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace corvane::tiktokreceiver {
namespace {

/// A value that the settings may replace while other threads parse, so it is only ever handed out as a copy.
template <typename Value>
class Guarded
{
public:
    explicit Guarded(Value value) : m_value(std::move(value)) {}

    Value get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(Value value)
    {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    Value m_value;
};

struct PathStore
{
    explicit PathStore(const JsonParserSettings& settings)
        : account(settings.accountJsonPaths()),
          publications(settings.publicationsJsonPaths()),
          receivingStatus(settings.publicationsReceivingStatusJsonPaths()),
          contentSource(settings.contentSourceJsonPaths())
    {}

    Guarded<JsonPaths> account;
    Guarded<JsonPaths> publications;
    Guarded<JsonPaths> receivingStatus;
    Guarded<ContentSourceJsonPaths> contentSource;
};

PathStore& pathStore()
{
    static PathStore store(defaultJsonParserSettings());
    return store;
}

template <typename Record>
void parse(const std::string& text, Record& result)
{
    result = tiktokutils::parseDocument(text).get<Record>();
}

} // namespace

void JsonParser::parseAccountDescription(const std::string& text, tiktokutils::AccountDescription& result)
{
    parse(text, result);
}

void JsonParser::parseUserDescription(const std::string& text, tiktokutils::UserDescription& result)
{
    parse(text, result);
}

void JsonParser::parseChallengeDescription(const std::string& text, tiktokutils::ChallengeDescription& result)
{
    parse(text, result);
}

void JsonParser::parseMusicDescription(const std::string& text, tiktokutils::MusicDescription& result)
{
    parse(text, result);
}

void JsonParser::parsePublicationDescription(const std::string& text, tiktokutils::PublicationDescription& result)
{
    parse(text, result);
}

void JsonParser::parsePublicationDescriptions(const std::string& text, tiktokutils::PublicationDescriptions& result)
{
    parse(text, result);
}

void JsonParser::parsePublicationList(const std::string& text, tiktokutils::PublicationList& result)
{
    parse(text, result);
}

void JsonParser::parsePublicationsReceivingStatus(const std::string& text,
                                                  tiktokutils::PublicationsReceivingStatusDescription& result)
{
    parse(text, result);
}

void JsonParser::parseWebAppContextDescription(const std::string& text, tiktokutils::WebAppContextDescription& result)
{
    parse(text, result);
}

void JsonParser::parseUserDescriptions(const std::string& text, tiktokutils::UserDescriptions& result)
{
    parse(text, result);
}

void JsonParser::parseChallengeDescriptions(const std::string& text, tiktokutils::ChallengeDescriptions& result)
{
    parse(text, result);
}

void JsonParser::parseMusicDescriptions(const std::string& text, tiktokutils::MusicDescriptions& result)
{
    parse(text, result);
}

void JsonParser::setAccountJsonPaths(JsonPaths paths)
{
    pathStore().account.set(std::move(paths));
}

void JsonParser::setPublicationsJsonPaths(JsonPaths paths)
{
    pathStore().publications.set(std::move(paths));
}

void JsonParser::setPublicationsReceivingStatusJsonPaths(JsonPaths paths)
{
    pathStore().receivingStatus.set(std::move(paths));
}

void JsonParser::setContentSourceJsonPaths(ContentSourceJsonPaths paths)
{
    pathStore().contentSource.set(std::move(paths));
}

JsonPaths JsonParser::accountJsonPaths()
{
    return pathStore().account.get();
}

JsonPaths JsonParser::publicationsJsonPaths()
{
    return pathStore().publications.get();
}

JsonPaths JsonParser::publicationsReceivingStatusJsonPaths()
{
    return pathStore().receivingStatus.get();
}

ContentSourceJsonPaths JsonParser::contentSourceJsonPaths()
{
    return pathStore().contentSource.get();
}

} // namespace corvane::tiktokreceiver
