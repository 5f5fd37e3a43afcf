#include <corvane/tiktok/receiver/PageData.h>

#include <corvane/utils/JsonExtraction.h>

namespace corvane::tiktokreceiver {

std::string defaultUserAgent()
{
    return "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/135.0.0.0 Safari/537.36";
}

std::string extractItemJsonFromPage(const std::string& page)
{
    // What stands before the post in each of the page shapes that the service uses.
    for (const char* pattern : {R"("itemStruct":)", R"("items":\[)", R"("ItemModule":\{"\d+":)"}) {
        if (std::string item = extractJsonObjectAfterMatch(page, pattern); !item.empty())
            return item;
    }
    return {};
}

std::string extractUniversalDataJson(const std::string& page)
{
    return extractJsonObjectAfterMatch(page,
                                       R"(<script id="__UNIVERSAL_DATA_FOR_REHYDRATION__"\s+type="application/json">)");
}

} // namespace corvane::tiktokreceiver
