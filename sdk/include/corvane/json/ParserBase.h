#pragma once

#include <corvane/json/Token.h>

#include <string>
#include <string_view>

namespace corvane::jsmn {

/// Walks a JSON text depth-first and reports what it meets, on the calling thread. A parser can be used for any
/// number of texts, by one thread at a time.
class ParserBase
{
public:
    virtual ~ParserBase() = default;

    /// False, without a single event, for a text that tokenize() refuses. An exception from an event passes through.
    bool parse(std::string_view text);
    bool parse(const char* text, int length);

protected:
    virtual void onDocumentBegin() {}
    virtual void onArrayBegin() = 0;
    virtual void onArrayItemBegin() = 0;
    virtual void onArrayItemEnd() = 0;
    virtual void onArrayEnd() = 0;
    /// The offsets are those of the opening brace and of the byte after the closing one.
    virtual void onObjectBegin(int start, int end) = 0;
    /// The key itself arrives between these two, as onString or onPrimitive.
    virtual void onKeyBegin() = 0;
    virtual void onKeyEnd() = 0;
    virtual void onMemberValueBegin() = 0;
    virtual void onMemberValueEnd() = 0;
    virtual void onObjectEnd() = 0;
    virtual void onPrimitive(const std::string& text) = 0;
    /// Escapes are decoded; that of half a surrogate pair is dropped.
    virtual void onString(const std::string& text) = 0;

private:
    /// Each returns the token after the value that starts at `token`.
    const Token* walk(std::string_view text, const Token* token);
    const Token* walkObject(std::string_view text, const Token* object);
    const Token* walkArray(std::string_view text, const Token* array);
};

} // namespace corvane::jsmn
