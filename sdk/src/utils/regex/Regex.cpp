#include <corvane/utils/Regex.h>

#include <corvane/utils/CurrentRegexError.h>
#include <corvane/utils/Log.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/regex.hpp>

// The engine is Boost's because std::regex overflows the stack on a long match, where Boost's throws.

namespace corvane {

namespace {

std::regex_constants::error_type standardCode(boost::regex_constants::error_type code)
{
    namespace from = boost::regex_constants;
    namespace to = std::regex_constants;
    switch (code) {
    case from::error_collate:
        return to::error_collate;
    case from::error_ctype:
        return to::error_ctype;
    case from::error_escape:
        return to::error_escape;
    case from::error_backref:
        return to::error_backref;
    case from::error_brack:
        return to::error_brack;
    case from::error_paren:
    case from::error_right_paren:
        return to::error_paren;
    case from::error_brace:
        return to::error_brace;
    case from::error_badbrace:
        return to::error_badbrace;
    case from::error_range:
        return to::error_range;
    case from::error_space:
        return to::error_space;
    case from::error_badrepeat:
        return to::error_badrepeat;
    case from::error_stack:
        return to::error_stack;
    default:
        return to::error_complexity;
    }
}

[[noreturn]] void throwCurrentRegexError(std::regex_constants::error_type code, std::string_view pattern,
                                         std::string_view reason)
{
    const CurrentRegexError error(code, pattern, reason);
    writeLog(Severity::Warning, error.what());
    throw error;
}

/// Compiles the pattern and hands it to `use`, both under the guard.
void withExpression(std::string_view pattern, const std::function<void(const boost::regex&)>& use)
{
    guardedRegexCall(pattern, [&] {
        const boost::regex expression(pattern.begin(), pattern.end(),
                                      boost::regex::ECMAScript | boost::regex::no_mod_m | boost::regex::no_mod_s);
        try {
            use(expression);
        } catch (const std::runtime_error& error) {
            // A matcher that reaches its limits throws a plain runtime_error.
            throw boost::regex_error(error.what(), boost::regex_constants::error_complexity);
        }
    });
}

RegexMatch toMatch(std::string_view text, const boost::cmatch& found)
{
    RegexMatch match;
    match.begin = found[0].first - text.data();
    match.end = found[0].second - text.data();
    for (const auto& group : found)
        match.groups.push_back(group.matched ? std::optional(std::string_view(group.first, group.second))
                                             : std::nullopt);
    return match;
}

std::vector<std::string> groupTexts(const RegexMatch& match)
{
    std::vector<std::string> texts;
    for (std::size_t index = 1; index < match.groups.size(); ++index)
        texts.emplace_back(match[index]);
    return texts;
}

} // namespace

void guardedRegexCall(std::string_view pattern, const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const boost::regex_error& error) {
        throwCurrentRegexError(standardCode(error.code()), pattern, error.what());
    } catch (const std::regex_error& error) {
        throwCurrentRegexError(error.code(), pattern, error.what());
    } catch (...) {
        writeLog(Severity::Warning,
                 CurrentRegexError::message(pattern, boost::current_exception_diagnostic_information()));
        throw;
    }
}

RegexMatch regexMatch(std::string_view text, std::string_view pattern)
{
    RegexMatch match;
    withExpression(pattern, [&](const boost::regex& expression) {
        if (boost::cmatch found; boost::regex_match(text.begin(), text.end(), found, expression))
            match = toMatch(text, found);
    });
    return match;
}

RegexMatch regexSearch(std::string_view text, std::string_view pattern)
{
    RegexMatch match;
    withExpression(pattern, [&](const boost::regex& expression) {
        if (boost::cmatch found; boost::regex_search(text.begin(), text.end(), found, expression))
            match = toMatch(text, found);
    });
    return match;
}

std::vector<RegexMatch> regexSearchAll(std::string_view text, std::string_view pattern)
{
    std::vector<RegexMatch> matches;
    withExpression(pattern, [&](const boost::regex& expression) {
        for (boost::cregex_iterator found(text.begin(), text.end(), expression), end; found != end; ++found)
            matches.push_back(toMatch(text, *found));
    });
    return matches;
}

std::vector<std::string> regexSearchGroups(std::string_view text, std::string_view pattern)
{
    return groupTexts(regexSearch(text, pattern));
}

std::string regexSearchGroup(std::string_view text, std::string_view pattern, std::size_t group)
{
    return std::string(regexSearch(text, pattern)[group]);
}

std::optional<std::string> regexSearchOptionalGroup(std::string_view text, std::string_view pattern, std::size_t group)
{
    const RegexMatch match = regexSearch(text, pattern);
    if (group >= match.groups.size() || !match.groups[group])
        return std::nullopt;
    return std::string(match[group]);
}

std::vector<std::vector<std::string>> regexFindAll(std::string_view text, std::string_view pattern)
{
    std::vector<std::vector<std::string>> groups;
    for (const RegexMatch& match : regexSearchAll(text, pattern))
        groups.push_back(groupTexts(match));
    return groups;
}

std::string regexReplace(std::string_view text, std::string_view pattern,
                         const std::function<std::string(const RegexMatch&)>& replacement)
{
    std::string result;
    std::size_t copied = 0;
    for (const RegexMatch& match : regexSearchAll(text, pattern)) {
        result += text.substr(copied, match.begin - copied);
        guardedRegexCall(pattern, [&] { result += replacement(match); });
        copied = match.end;
    }
    result += text.substr(copied);
    return result.empty() ? std::string(text) : result;
}

std::string regexReplace(std::string_view text, std::string_view pattern, std::string_view format)
{
    std::string result;
    withExpression(pattern, [&](const boost::regex& expression) {
        boost::regex_replace(std::back_inserter(result), text.begin(), text.end(), expression, std::string(format));
    });
    return result.empty() ? std::string(text) : result;
}

} // namespace corvane
