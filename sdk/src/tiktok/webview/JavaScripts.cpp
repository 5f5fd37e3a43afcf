#include <corvane/tiktok/webview/JavaScripts.h>

#include "records/JsonFields.h"

#include <corvane/Addresses.h>
#include <corvane/utils/Format.h>

namespace corvane::tiktokreceiver {

namespace {

constexpr std::pair<const char*, std::string JavaScripts::*> scriptsByKey[] = {
    {"overloadXMLHttpRequests", &JavaScripts::overloadXMLHttpRequests},
    {"overloadFetch", &JavaScripts::overloadFetch},
    {"defineReturnResponsesArrayFunctions", &JavaScripts::defineReturnResponsesArrayFunctions},
    {"getFeedResponsesArray", &JavaScripts::getFeedResponsesArray},
    {"getLikedResponsesArray", &JavaScripts::getLikedResponsesArray},
    {"getFavoritesResponsesArray", &JavaScripts::getFavoritesResponsesArray},
    {"switchToLikedPage", &JavaScripts::switchToLikedPage},
    {"switchToFavoritesPage", &JavaScripts::switchToFavoritesPage},
    {"getContentSourceInfo", &JavaScripts::getContentSourceInfo},
};

constexpr char defineStores[] = R"js(
(() => {
    function defineStore(store, handOver) {
        window[store] = [];
        window[handOver] = () => window[store]?.splice(0);
    }
    defineStore("__feedResponsesArray", "__returnFeedResponseArray");
    defineStore("__likedResponsesArray", "__returnLikedResponseArray");
    defineStore("__favoritesResponsesArray", "__returnFavoritesResponseArray");

    window.__contentSourceInfo = "";
    window.__returnContentSourceInfo = () => {
        if (!("__contentSourceInfo" in window))
            return undefined;
        const info = window.__contentSourceInfo;
        window.__contentSourceInfo = "";
        return info;
    };
})();
)js";

/// Shared by both hooks. %1% is the service's domain.
constexpr char defineKeeperFor[] = R"js(
    // The function that keeps the body of an answer from this URL, if it is of interest.
    // The service calls the liked list "favorite", and the favourites "collect".
    function keeperFor(url) {
        const isApi = path => url.includes("%1%/api/" + path);
        const appendTo = store => store in window ? body => window[store].push(body) : undefined;

        if (["post/item_list", "challenge/item_list", "music/item_list"].some(isApi))
            return appendTo("__feedResponsesArray");
        if (isApi("favorite/item_list"))
            return appendTo("__likedResponsesArray");
        if (isApi("user/collect/item_list"))
            return appendTo("__favoritesResponsesArray");
        if (isApi("") && url.includes("/detail/") && "__contentSourceInfo" in window)
            return body => window.__contentSourceInfo = body;
        return undefined;
    }
)js";

constexpr char hookXmlHttpRequest[] = R"js(
(() => {
    %1%
    const open = XMLHttpRequest.prototype.open;
    XMLHttpRequest.prototype.open = function (...args) {
        if (!("__eventListenerAdded" in this)) {
            this.addEventListener("readystatechange", () => {
                if (this.readyState === XMLHttpRequest.DONE)
                    keeperFor(this.responseURL)?.(this.responseText);
            });
            this.__eventListenerAdded = "";
        }
        return open.apply(this, args);
    };
})();
)js";

/// The copy of each body is more than half of what a list answer leaves in the renderer until its engine's next full
/// collection. It stays: without it the page would be handed a response of ours for the engine's, and reading the
/// copy in any other form costs as much.
constexpr char hookFetch[] = R"js(
(() => {
    %1%
    const pageFetch = window.fetch;
    window.fetch = async (...args) => {
        const response = await pageFetch(...args);
        const keep = response.ok ? keeperFor(response.url) : undefined;
        // A body that breaks off is for the page to notice, when it reads its own copy.
        if (keep)
            await response.clone().text().then(keep, () => {});
        return response;
    };
})();
)js";

/// %1% is the tab's selector, %2% the window property that keeps the element.
constexpr char switchToTab[] = R"js(
(() => {
    window.__feedResponsesArray = [];
    const tab = window.%2% = document.querySelector("%1%");
    tab?.click();
    return tab !== null;
})();
)js";

std::string handOver(const char* function)
{
    return format("if (window.%1%) window.%1%();", function);
}

} // namespace

bool JavaScripts::isValid() const
{
    return std::ranges::none_of(scriptsByKey, [this](const auto& script) { return (this->*script.second).empty(); });
}

JavaScripts defaultJavaScripts()
{
    const std::string keeperFor = format(defineKeeperFor, addresses::serviceDomain);
    return {
        .overloadXMLHttpRequests = format(hookXmlHttpRequest, keeperFor),
        .overloadFetch = format(hookFetch, keeperFor),
        .defineReturnResponsesArrayFunctions = defineStores,
        .getFeedResponsesArray = handOver("__returnFeedResponseArray"),
        .getLikedResponsesArray = handOver("__returnLikedResponseArray"),
        .getFavoritesResponsesArray = handOver("__returnFavoritesResponseArray"),
        .switchToLikedPage = format(switchToTab, "p[data-e2e=liked-tab]", "__successfullyFoundLikedTab"),
        .switchToFavoritesPage = format(switchToTab, "p[class*=Favorite]", "__successfullyFoundFavoritesTab"),
        .getContentSourceInfo = handOver("__returnContentSourceInfo"),
    };
}

void from_json(const nlohmann::json& json, JavaScripts& scripts)
{
    for (const auto& [key, member] : scriptsByKey)
        scripts.*member = tiktokutils::textOf(json, key);
}

} // namespace corvane::tiktokreceiver
