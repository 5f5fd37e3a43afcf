#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvane::jsmn {

/// Objects and arrays nested deeper than this are refused, because walking them recurses.
inline constexpr int kMaxDepth = 256;

/// One element of a JSON text. The tokens of an object's keys and values, or of an array's items, follow its own.
struct Token
{
    enum class Kind
    {
        Object,
        Array,
        String,
        Primitive, ///< A number, true, false, null or any other bare word.
    };

    Kind kind;
    /// Byte offsets, which include brackets but not quotes.
    int start;
    int end;
    /// The number of an object's members or an array's items; 0 for the other kinds.
    int size;

    std::string_view in(std::string_view text) const { return text.substr(start, end - start); }
};

/// The tokens of the first value of the text, which ends at a zero byte. Unquoted words are accepted. A blank or
/// broken text, one with a key that lacks its value and one nested too deeply all give no tokens.
std::vector<Token> tokenize(std::string_view text);

/// A debugging aid: prints the value that starts at a token of tokenize() to standard output, and returns the
/// number of tokens that it spans. `count` is the number of tokens from `token` on.
int dumpTokens(std::string_view text, const Token* token, std::size_t count, int indent);

} // namespace corvane::jsmn
