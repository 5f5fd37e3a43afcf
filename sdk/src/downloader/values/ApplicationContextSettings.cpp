#include <corvane/downloader/ApplicationContextSettings.h>

#include <corvane/Addresses.h>

namespace corvane::dravelin {

std::string ApplicationContextSettings::defaultSettingsLocation()
{
    return std::string("https://") + addresses::makerDownloadHost + "/app/settings/pelmora.settings.json";
}

ApplicationContextSettings::ApplicationContextSettings(std::string workingDirectory, std::string settingsLocation,
                                                       int intensityKey)
    : workingDirectory(std::move(workingDirectory)),
      settingsLocation(std::move(settingsLocation)),
      intensityKey(intensityKey)
{
    if (this->workingDirectory.empty())
        throw std::runtime_error("Cannot create ApplicationContextSettings without working directory name");
}

} // namespace corvane::dravelin
