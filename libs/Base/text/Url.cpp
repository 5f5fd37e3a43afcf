/*
 * Tests each character's range before the HTTP library parses the text; an empty text goes
 * straight to the parser.
 */
#include <Base/text/Url.h>

#include <corvane/http/url/Url.h>

#include <algorithm>

namespace Base {

bool Url::isValid(const QString& url)
{
    const auto isPlainAscii = [](QChar character) { return character >= u' ' && character <= u'\x7f'; };
    return std::ranges::all_of(url, isPlainAscii) && corvane::http::Url(url.toStdString()).parsed();
}

} // namespace Base
