#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside in the log. Any thread may call these.

namespace corvane {

/// How much of one outside text (one argument of a record) a record holds, in bytes.
inline constexpr std::size_t maxLoggedTextLength = 2000;

/// How much of a whole record's message the log keeps, in bytes.
inline constexpr std::size_t maxLoggedRecordLength = 16 * 1024;

/// Whether `code` is a character that could end a line, move a terminal's cursor, retitle its window or turn the
/// reading order around: a C0 control, DEL, a C1 control, a line or paragraph separator, or a bidirectional control
/// (an embedding, override, isolate or mark). Neither the log nor the window shows one as it stands.
bool isControlCharacter(char32_t code);

/// Whether the UTF-8 `text` holds a character that `isControlCharacter` names. Bytes that are no UTF-8 are no such
/// character.
bool holdsControlCharacter(std::string_view text);

/// The text with everything that could end the record's line, move a terminal's cursor, retitle its window or turn
/// the reading order around (`isControlCharacter`) written as an escape: "\r", "\n", "\t", "\x1b" for C0 controls, DEL
/// and bytes that are no UTF-8, "\u{85}" for C1 controls, line and paragraph separators and bidirectional controls. The
/// log writer applies it to every record, so a record always stays on one line of its own.
std::string escapeControls(std::string_view text);

/// Cuts `text` at `maximum` bytes, on a character boundary, with a mark of how many bytes were left out.
std::string cutText(std::string_view text, std::size_t maximum = maxLoggedTextLength);

/// A text from outside (an argument, a name, an answer) as a record may hold it: escaped as `escapeControls` says
/// and cut as `cutText` says.
std::string loggableText(std::string_view text, std::size_t maximum = maxLoggedTextLength);

} // namespace corvane
