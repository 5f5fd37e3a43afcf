#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside in the log. Any thread may call this.

namespace corvane {

/// How much of one outside text a record holds, in bytes.
inline constexpr std::size_t maxLoggedTextLength = 2000;

/// A text from outside (an argument, a name, an answer) as a record may hold it: its control characters escaped as
/// "\r", "\n", "\t" or "\x1b", so that it cannot end the record's line and begin a forged one, and cut at `maximum`
/// bytes, on a character boundary, with a mark of how many bytes were left out.
std::string loggableText(std::string_view text, std::size_t maximum = maxLoggedTextLength);

} // namespace corvane
