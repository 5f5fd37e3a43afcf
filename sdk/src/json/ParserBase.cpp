#include <corvane/json/ParserBase.h>

#include "Escapes.h"

namespace corvane::jsmn {

bool ParserBase::parse(std::string_view text)
{
    const std::vector<Token> tokens = tokenize(text);
    if (tokens.empty())
        return false;
    onDocumentBegin();
    walk(text, tokens.data());
    return true;
}

bool ParserBase::parse(const char* text, int length)
{
    return length > 0 && parse(std::string_view(text, length));
}

const Token* ParserBase::walk(std::string_view text, const Token* token)
{
    switch (token->kind) {
    case Token::Kind::Object:
        return walkObject(text, token);
    case Token::Kind::Array:
        return walkArray(text, token);
    case Token::Kind::String:
        onString(unescape(token->in(text)));
        break;
    case Token::Kind::Primitive:
        onPrimitive(std::string(token->in(text)));
        break;
    }
    return token + 1;
}

const Token* ParserBase::walkObject(std::string_view text, const Token* object)
{
    const Token* next = object + 1;
    onObjectBegin(object->start, object->end);
    for (int member = 0; member < object->size; ++member) {
        onKeyBegin();
        next = walk(text, next);
        onKeyEnd();
        onMemberValueBegin();
        next = walk(text, next);
        onMemberValueEnd();
    }
    onObjectEnd();
    return next;
}

const Token* ParserBase::walkArray(std::string_view text, const Token* array)
{
    const Token* next = array + 1;
    onArrayBegin();
    for (int item = 0; item < array->size; ++item) {
        onArrayItemBegin();
        next = walk(text, next);
        onArrayItemEnd();
    }
    onArrayEnd();
    return next;
}

} // namespace corvane::jsmn
