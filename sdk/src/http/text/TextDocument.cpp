#include <corvane/http/text/TextDocument.h>

#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/utils/Ascii.h>

#include <algorithm>

namespace corvane::http {

namespace {

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view utf16LittleEndianMark = "\xFF\xFE";

/// The control characters that no text holds, as the MIME Sniffing rules define them: every other byte below 0x20 is
/// white space, a form feed or the escape of a terminal.
bool isBinaryData(char16_t unit)
{
    return unit <= 0x08 || unit == 0x0B || (unit >= 0x0E && unit <= 0x1A) || (unit >= 0x1C && unit <= 0x1F);
}

bool isText(std::string_view bytes)
{
    return std::ranges::none_of(bytes, [](char c) { return isBinaryData(static_cast<unsigned char>(c)); });
}

/// UTF-16 of either byte order, read a code unit at a time; a last odd byte is a unit cut off by the sniffed size.
bool isUtf16Text(std::string_view bytes, bool bigEndian)
{
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        if (isBinaryData(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first)))
            return false;
    }
    return true;
}

} // namespace

bool IsTextDocument(std::string_view head)
{
    if (head.starts_with(utf16BigEndianMark) || head.starts_with(utf16LittleEndianMark))
        return isUtf16Text(head.substr(utf16BigEndianMark.size()), head.starts_with(utf16BigEndianMark));
    if (head.starts_with(utf8Mark))
        head.remove_prefix(utf8Mark.size());
    return isText(head);
}

bool IsTextType(std::string_view mediaType)
{
    return mediaType.starts_with("text/") || mediaType == "application/json";
}

bool IsTextAnswer(const HttpHeaders& headers, std::string_view head)
{
    const std::string field = headers.value("Content-Type");
    const std::string type = ascii::toLower(ascii::trim(std::string_view(field).substr(0, field.find(';'))));
    const std::optional<ContentRange> range = ParseContentRange(headers);
    const bool beginsTheResource = !range || range->first == 0;
    return IsTextDocument(head) && (beginsTheResource || IsTextType(type));
}

} // namespace corvane::http
