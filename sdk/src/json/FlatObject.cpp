#include <corvane/json/FlatObject.h>

#include <corvane/json/JsonWriter.h>
#include <corvane/json/ParserSaxCallback.h>

#include <optional>
#include <sstream>

namespace corvane::jsmn {
namespace {

/// A string at `at` of printable ASCII without quotes or backslashes, after which `at` stands.
std::optional<std::string_view> plainString(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '"')
        return {};
    const std::size_t start = ++at;
    for (; at < text.size() && text[at] != '"'; ++at) {
        constexpr char firstPrintable = ' ', lastPrintable = '~';
        if (text[at] < firstPrintable || text[at] > lastPrintable || text[at] == '\\')
            return {};
    }
    if (at == text.size())
        return {};
    return text.substr(start, at++ - start);
}

/// The members of a text in the compact shape that `writeFlatObject` gives, with plain strings only; nothing for
/// any other text, which the full parser then reads. A library stores such a text for each of its items, and
/// reads them all at start.
std::optional<FlatObject> plainFlatObject(std::string_view text)
{
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return {};
    FlatObject members;
    std::size_t at = 1;
    const std::size_t end = text.size() - 1;
    while (at < end) {
        const auto key = plainString(text, at);
        if (!key || at >= end || text[at++] != ':')
            return {};
        const auto value = plainString(text, at);
        if (!value || (at < end && text[at++] != ',') || (at == end && text[at - 1] == ','))
            return {};
        members.insert_or_assign(std::string(*key), std::string(*value));
    }
    return members;
}

} // namespace

FlatObject parseFlatObject(const std::string& text)
{
    if (auto members = plainFlatObject(text))
        return *std::move(members);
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
