#include <corvane/json/FlatObject.h>

#include <corvane/json/JsonWriter.h>
#include <corvane/json/ParserSaxCallback.h>

#include <sstream>

namespace corvane::jsmn {

FlatObject parseFlatObject(const std::string& text)
{
    static constexpr std::string_view kMemberPrefix = "root.";
    FlatObject members;
    ParserSaxCallback parser([&members](const std::string& path, const Value& value) {
        members[path.starts_with(kMemberPrefix) ? path.substr(kMemberPrefix.size()) : path] = value.text();
    });
    parser.parse(text);
    return members;
}

std::string writeFlatObject(const FlatObject& members)
{
    std::ostringstream text;
    {
        JsonWriter writer(text, true);
        for (const auto& [key, value] : members)
            writer.writeMember(key, value);
    }
    return std::move(text).str();
}

} // namespace corvane::jsmn
