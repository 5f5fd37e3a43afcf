#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace corvane::tiktokreceiver {

/// The scripts that run in the service's pages. The first three make a page keep the answers to its
/// own requests; the result of each of the others is the value of its last statement.
struct JavaScripts
{
    std::string overloadXMLHttpRequests;
    std::string overloadFetch;
    std::string defineReturnResponsesArrayFunctions;
    /// These three give the answers kept since they last ran, oldest first.
    std::string getFeedResponsesArray;
    std::string getLikedResponsesArray;
    std::string getFavoritesResponsesArray;
    /// These two give whether the tab was found and clicked.
    std::string switchToLikedPage;
    std::string switchToFavoritesPage;
    /// Gives the latest answer that describes the page's account, hashtag or track, or an empty text.
    std::string getContentSourceInfo;

    /// True if no script is empty.
    bool isValid() const;
    bool operator==(const JavaScripts&) const = default;
};

JavaScripts defaultJavaScripts();

/// Never fails: what is missing or not a string reads as an empty script.
void from_json(const nlohmann::json& json, JavaScripts& scripts);

} // namespace corvane::tiktokreceiver
