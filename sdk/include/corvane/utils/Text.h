#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Splitting, unescaping and substitution in UTF-8 text.

namespace corvane {

/// Whether separators that follow each other give empty pieces (`Off`) or count as one (`On`).
/// An empty first or last piece is kept either way.
enum class Compress
{
    On,
    Off,
};

/// Trims white space from the text, then splits it at any of the separators. There is always one piece at least.
std::vector<std::string> splitTrimmed(std::string_view text, char separator, Compress compress = Compress::Off);
std::vector<std::string> splitTrimmed(std::string_view text, std::string_view separators,
                                      Compress compress = Compress::Off);

/// The parts before and after the first separator; without one, the text and an empty part.
std::pair<std::string, std::string> splitOnce(std::string_view text, std::string_view separator);

/// Splits at every occurrence of the separator text. There is always one piece at least.
std::vector<std::string> splitAll(std::string_view text, std::string_view separator, Compress compress = Compress::Off);

/// The class name in `typeid(T).name()` or in a readable type name, without namespaces, and with "<...>" for
/// template arguments. Empty for a type of the global namespace.
std::string shortTypeName(const std::string& typeName);

/// Decodes every backslash-u escape. Adjacent high and low surrogates make one character; a lone one is dropped.
std::string unescapeUnicode(std::string_view text);

/// The same for the matches of a regular expression whose group 1 is the hexadecimal code.
/// Throws `std::invalid_argument` if that is no number, `std::out_of_range` if it needs more than 32 bits.
std::string unescapeUnicode(std::string_view text, std::string_view pattern);

/// Drops the characters that change the direction of the text around them (U+202A-U+202E, U+2066-U+2069, U+200E,
/// U+200F, U+061C) and those of no width (U+200B-U+200D, U+2060, U+FEFF): in a name they hide what it really says.
std::string withoutInvisibleControls(std::string_view text);

/// Makes a name for the disk: drops what `withoutInvisibleControls` drops, and replaces what a file name cannot hold
/// by full-width look-alikes: forbidden characters, and as `toFullWidthEdges`.
std::string toFullWidthFileName(std::string_view text);

/// Replaces only a space or a dot at the start, a space at the end and a final dot: the name is neither hidden nor
/// trimmed by the file system.
std::string toFullWidthEdges(std::string_view text);

/// Replaces all ASCII punctuation by its full-width form.
std::string toFullWidthPunctuation(std::string_view text);

namespace utils {

/// Replaces path separators and the characters `:?"<>|` by "_", and puts "_" before a device name such as "NUL".
std::string sanitizeFileName(std::string_view name);

/// Collapses runs of white space and, if more than `maximum` bytes are left, cuts there and appends " ... ".
/// The cut never splits a character.
std::string shortenText(std::string_view text, std::size_t maximum);

} // namespace utils

} // namespace corvane
