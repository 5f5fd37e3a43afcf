#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Regular expressions over the bytes of UTF-8 text, for any thread. `^` and `$` match only at the ends of the text,
// and `.` matches no line break. An invalid pattern, or a matcher that gives up, is logged and thrown as
// `CurrentRegexError`. Finding nothing is no failure.

namespace corvane {

/// One match. It points into the searched text, which must outlive it.
struct RegexMatch
{
    /// The whole match, then each group; a group that took no part has no value. Empty if nothing matched.
    std::vector<std::optional<std::string_view>> groups;
    /// Where the match begins and ends in the text.
    std::size_t begin = 0;
    std::size_t end = 0;

    bool empty() const { return groups.empty(); }
    explicit operator bool() const { return !empty(); }

    /// The text of a group, empty if there is none.
    std::string_view operator[](std::size_t index) const
    {
        return index < groups.size() ? groups[index].value_or("") : "";
    }
};

/// Runs `operation`, which uses `pattern`. Whatever it throws is logged as a warning that names the pattern;
/// a failure of the regular expression then leaves as `CurrentRegexError`, anything else unchanged.
void guardedRegexCall(std::string_view pattern, const std::function<void()>& operation);

/// Matches the whole text.
RegexMatch regexMatch(std::string_view text, std::string_view pattern);

/// The first match.
RegexMatch regexSearch(std::string_view text, std::string_view pattern);

/// Every match, in order.
std::vector<RegexMatch> regexSearchAll(std::string_view text, std::string_view pattern);

/// The groups of the first match, from group 1 on.
std::vector<std::string> regexSearchGroups(std::string_view text, std::string_view pattern);

/// One group of the first match, or an empty text. Group 0 is the whole match.
std::string regexSearchGroup(std::string_view text, std::string_view pattern, std::size_t group = 1);
std::optional<std::string> regexSearchOptionalGroup(std::string_view text, std::string_view pattern,
                                                    std::size_t group = 1);

/// The groups of every match, from group 1 on.
std::vector<std::vector<std::string>> regexFindAll(std::string_view text, std::string_view pattern);

/// Replaces every match by what the callback returns. If nothing would be left, the text is returned unchanged.
std::string regexReplace(std::string_view text, std::string_view pattern,
                         const std::function<std::string(const RegexMatch&)>& replacement);

/// The same with a format text, in which `$1` stands for group 1.
std::string regexReplace(std::string_view text, std::string_view pattern, std::string_view format);

} // namespace corvane
