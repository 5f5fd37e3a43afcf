#include <corvane/json/Token.h>

#define JSMN_STATIC
#include <jsmn.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <span>
#include <string>

namespace corvane::jsmn {

namespace {

/// The offset of the quote that closes the string opened at `at`, or one past the text.
std::size_t closingQuote(std::string_view text, std::size_t at)
{
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\')
            ++at;
    }
    return at;
}

/// Runs ahead of jsmn's filling pass, whose time grows with the square of the depth. It splits the text as jsmn
/// does: a bare word runs up to a delimiter, and quotes or opening brackets inside it mean nothing.
bool isTooDeep(std::string_view text)
{
    constexpr std::string_view kDelimiters = " \t\r\n:,]}";
    int depth = 0;
    for (std::size_t at = 0; at < text.size() && depth <= kMaxDepth; ++at) {
        const char c = text[at];
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        else if (c == '"')
            at = closingQuote(text, at);
        else if (kDelimiters.find(c) == kDelimiters.npos)
            at = std::min(text.find_first_of(kDelimiters, at), text.size()) - 1;
    }
    return depth > kMaxDepth;
}

/// Counts the tokens when `tokens` is empty, and fills it otherwise. An error is negative.
int runJsmn(std::string_view text, std::vector<jsmntok_t>& tokens)
{
    jsmn_parser parser;
    jsmn_init(&parser);
    return jsmn_parse(&parser, text.data(), text.size(), tokens.empty() ? nullptr : tokens.data(), tokens.size());
}

Token convert(const jsmntok_t& token)
{
    if (token.type == JSMN_OBJECT)
        return {Token::Kind::Object, token.start, token.end, token.size};
    if (token.type == JSMN_ARRAY)
        return {Token::Kind::Array, token.start, token.end, token.size};
    return {token.type == JSMN_STRING ? Token::Kind::String : Token::Kind::Primitive, token.start, token.end, 0};
}

/// Appends the next value of `raw`, which must start before the offset `limit`, to `tokens`. jsmn accepts a key
/// without a value, so the size of an object may promise more tokens than lie between its braces.
bool takeValue(std::span<const jsmntok_t> raw, int limit, std::vector<Token>& tokens)
{
    if (tokens.size() == raw.size() || raw[tokens.size()].start >= limit)
        return false;

    const Token token = tokens.emplace_back(convert(raw[tokens.size()]));
    const int children = token.kind == Token::Kind::Object ? 2 * token.size : token.size;
    for (int child = 0; child < children; ++child) {
        if (!takeValue(raw, token.end, tokens))
            return false;
    }
    return true;
}

void printIndent(int levels)
{
    std::cout << std::string(2 * std::max(levels, 0), ' ');
}

} // namespace

std::vector<Token> tokenize(std::string_view text)
{
    constexpr int kMaxOffset = std::numeric_limits<int>::max();
    text = text.substr(0, text.find('\0'));
    if (text.size() >= kMaxOffset || isTooDeep(text))
        return {};

    std::vector<jsmntok_t> raw;
    const int count = runJsmn(text, raw);
    if (count <= 0)
        return {};
    raw.resize(count);
    if (runJsmn(text, raw) < 0)
        return {};

    std::vector<Token> tokens;
    tokens.reserve(raw.size());
    if (!takeValue(raw, kMaxOffset, tokens))
        return {};
    return tokens;
}

int dumpTokens(std::string_view text, const Token* token, std::size_t count, int indent)
{
    if (count == 0)
        return 0;
    if (token->kind == Token::Kind::Primitive)
        std::cout << token->in(text);
    else if (token->kind == Token::Kind::String)
        std::cout << '\'' << token->in(text) << '\'';
    else
        std::cout << '\n';

    int used = 1;
    const auto dumpNext = [&] { used += dumpTokens(text, token + used, count - used, indent + 1); };
    for (int child = 0; child < token->size; ++child) {
        if (token->kind == Token::Kind::Object) {
            printIndent(indent);
            dumpNext();
            std::cout << ": ";
        } else {
            printIndent(indent - 1);
            std::cout << "   - ";
        }
        dumpNext();
        std::cout << '\n';
    }
    return used;
}

} // namespace corvane::jsmn
