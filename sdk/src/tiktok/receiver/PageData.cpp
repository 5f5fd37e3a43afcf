#include <corvane/tiktok/receiver/PageData.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/JsonExtraction.h>

namespace corvane::tiktokreceiver {
namespace {

constexpr auto npos = std::string_view::npos;

/// The object after the first place where `marker` stands. A plain search, as the marker is fixed text.
std::string objectAfter(std::string_view page, std::string_view marker)
{
    const std::size_t at = page.find(marker);
    return at == npos ? std::string() : extractJsonObject(page.substr(at + marker.size()));
}

/// Where the content of the universal data's script element begins. Its two attributes may stand apart by
/// white space of any kind, line breaks included.
std::size_t universalDataStart(std::string_view page)
{
    constexpr std::string_view id = R"(<script id="__UNIVERSAL_DATA_FOR_REHYDRATION__")";
    constexpr std::string_view type = R"(type="application/json">)";
    for (std::size_t at = page.find(id); at != npos; at = page.find(id, at + 1)) {
        const std::size_t spaceAt = at + id.size();
        const std::size_t typeAt = std::min(page.find_first_not_of(ascii::whiteSpace, spaceAt), page.size());
        if (typeAt > spaceAt && page.substr(typeAt).starts_with(type))
            return typeAt + type.size();
    }
    return npos;
}

} // namespace

std::string defaultUserAgent()
{
    return "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/135.0.0.0 Safari/537.36";
}

std::string extractItemJsonFromPage(const std::string& page)
{
    // What stands before the post in each of the page shapes that the service uses.
    for (const char* marker : {R"("itemStruct":)", R"("items":[)"}) {
        if (std::string item = objectAfter(page, marker); !item.empty())
            return item;
    }
    return extractJsonObjectAfterMatch(page, R"("ItemModule":\{"\d+":)");
}

std::string extractUniversalDataJson(const std::string& page)
{
    const std::size_t start = universalDataStart(page);
    return start == npos ? std::string() : extractJsonObject(std::string_view(page).substr(start));
}

} // namespace corvane::tiktokreceiver
