#pragma once

#include <corvane/tiktok/webview/WebViewTimings.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::dravelin {

/// What an application context is made with, and keeps for its life.
struct ApplicationContextSettings
{
    /// The values of `intensityKey`: how long to wait between the runs of two subscriptions.
    static constexpr int noWaits = 0;
    static constexpr int shortWaits = 1; ///< 1 to 5.5 minutes.
    static constexpr int longWaits = 2;  ///< 5.5 to 8 minutes.

    /// The address of the settings file on the maker's server. In a build that has no such server the context does
    /// not try it.
    static std::string defaultSettingsLocation();

    /// Throws `std::runtime_error` if `workingDirectory` is empty.
    ApplicationContextSettings(std::string workingDirectory, std::string settingsLocation, int intensityKey);

    /// The output folder, which also holds the media database.
    std::string workingDirectory;
    /// The https URL or the path of the settings file. Empty, or any other URL, for the built-in settings.
    std::string settingsLocation;
    int intensityKey;
    /// Whether a missing output folder is made as a new, empty library. Where a library has been, a missing folder
    /// may be a drive that is not plugged in.
    bool makeMissingFolder = true;
    /// The name of a database that the application keeps in the output folder beside the library, if any: a folder
    /// too long for it, or for its journal, is refused as one too long for the library is.
    std::string companionDatabaseName;

    std::chrono::milliseconds settingsRetryDelay = std::chrono::seconds(5);
    /// How long one of the three attempts to read the settings may take, from the server or from a file.
    std::chrono::milliseconds settingsAttemptTimeout = std::chrono::seconds(5);
    /// How long a media host that gave no answer to a file is still taken as silent by the runs after, unless it
    /// answers first; and how long it then has to begin its answer to the one request that each of its files gets.
    std::chrono::milliseconds silentHostMemory = std::chrono::minutes(5);
    std::chrono::milliseconds silentHostStartTimeout = std::chrono::seconds(10);
    /// The pace below which the body of a media file is cut as too slow: fewer than `bytes` in any `window`.
    struct SlowAnswerFloor
    {
        std::uint64_t bytes;
        std::chrono::milliseconds window;
    };
    /// Unset keeps the HTTP client's own floor, 1 KiB a second.
    std::optional<SlowAnswerFloor> slowAnswerFloor;
    tiktokreceiver::WebViewTimings webViewTimings;
};

} // namespace corvane::dravelin
