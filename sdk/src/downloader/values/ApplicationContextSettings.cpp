/*
 * Gives the default address of the settings file and builds the settings value, refusing one that
 * has no working directory.
 */
#include <corvane/downloader/ApplicationContextSettings.h>

#include <corvane/Addresses.h>
#include <corvane/utils/Format.h>

namespace corvane::dravelin {

std::string ApplicationContextSettings::defaultSettingsLocation()
{
    return format("https://%1%/app/settings/pelmora.settings.json", addresses::makerDownloadHost);
}

ApplicationContextSettings::ApplicationContextSettings(std::string workingDirectory, std::string settingsLocation,
                                                       int intensityKey)
    : workingDirectory(std::move(workingDirectory)),
      settingsLocation(std::move(settingsLocation)),
      intensityKey(intensityKey)
{
    // The bare name would mean the parameter, which has already been moved from, so the check
    // reads the member.
    if (this->workingDirectory.empty())
        throw std::runtime_error("Cannot create ApplicationContextSettings without working directory name");
}

} // namespace corvane::dravelin
