#include <corvane/utils/JsonExtraction.h>

#include <corvane/utils/Format.h>
#include <corvane/utils/Regex.h>

namespace corvane {

namespace {

constexpr const char* plainKeyTemplate = R"("%1%"\s*:\s*%2%)";
constexpr const char* escapedKeyTemplate = R"(\\"%1%\\"\s*:\s*%2%)";

constexpr const char* bareNumber = R"((\d+))";
constexpr const char* quotedNumber = R"re("(\d+)")re";
constexpr const char* escapedQuotedNumber = R"(\\"(\d+))";
constexpr const char* quotedText = R"re("([^"]+)")re";
constexpr const char* bareScalar = R"(([^{}\[\],"']+))";

// The repeats are possessive, so that the matcher does not keep a way back for each character of a long string.
constexpr const char* quotedString = R"re("((?:[^"\\]++|\\.)++)")re";
// Plain text, or an escape of the inner JSON (its backslash doubled), or an escape of the outer literal.
constexpr const char* escapedQuotedString = R"re(\\"((?:[^"\\]++|\\\\(?:\\.|[^"\\])|\\[^"\\])++)\\")re";

std::optional<std::string> firstValue(std::string_view text, const char* keyTemplate, std::string_view key,
                                      std::initializer_list<std::string_view> valuePatterns)
{
    for (const std::string_view valuePattern : valuePatterns) {
        if (auto value = regexSearchOptionalGroup(text, format(keyTemplate, key, valuePattern)))
            return value;
    }
    return std::nullopt;
}

} // namespace

std::string extractJsonObject(std::string_view text)
{
    std::ptrdiff_t depth = 0;
    bool insideString = false;
    std::size_t start = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            ++i;
        else if (c == '"')
            insideString = !insideString;
        else if (!insideString && c == '{' && depth++ == 0)
            start = i;
        else if (!insideString && c == '}' && --depth == 0)
            return std::string(text.substr(start, i + 1 - start));
    }
    return {};
}

std::string extractJsonObjectAfterMatch(std::string_view text, std::string_view pattern)
{
    const RegexMatch match = regexSearch(text, pattern);
    return match ? extractJsonObject(text.substr(match.end)) : std::string();
}

std::vector<std::string> extractJsonObjectsAtMatches(std::string_view text, std::string_view pattern)
{
    std::vector<std::string> objects;
    for (const RegexMatch& match : regexSearchAll(text, pattern)) {
        if (std::string object = extractJsonObject(text.substr(match.begin)); !object.empty())
            objects.push_back(std::move(object));
    }
    return objects;
}

std::optional<std::string> extractJsonValue(std::string_view text, std::string_view key, std::string_view valuePattern)
{
    return firstValue(text, plainKeyTemplate, key, {valuePattern});
}

std::optional<std::string> extractEscapedJsonValue(std::string_view text, std::string_view key,
                                                   std::string_view valuePattern)
{
    return firstValue(text, escapedKeyTemplate, key, {valuePattern});
}

std::optional<std::string> extractJsonNumber(std::string_view text, std::string_view key)
{
    return firstValue(text, plainKeyTemplate, key, {bareNumber, quotedNumber});
}

std::optional<std::string> extractEscapedJsonNumber(std::string_view text, std::string_view key)
{
    return firstValue(text, escapedKeyTemplate, key, {bareNumber, escapedQuotedNumber});
}

std::optional<std::string> extractJsonScalar(std::string_view text, std::string_view key)
{
    return firstValue(text, plainKeyTemplate, key, {quotedText, bareScalar});
}

std::string extractJsonScalarOrEmpty(std::string_view text, std::string_view key)
{
    return extractJsonScalar(text, key).value_or("");
}

std::optional<std::string> extractJsonString(std::string_view text, std::string_view key)
{
    return extractJsonValue(text, key, quotedString);
}

std::optional<std::string> extractEscapedJsonString(std::string_view text, std::string_view key)
{
    return extractEscapedJsonValue(text, key, escapedQuotedString);
}

} // namespace corvane
