#include <AppUtils/settings/SettingsViewModel.h>

namespace AppUtils::Qml {

SettingsViewModel::Restorer::Restorer(QSettings&, SettingsViewModel&) {}

SettingsViewModel::SettingsViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : m_updateManager(std::move(updateManager))
{}

void SettingsViewModel::restore()
{
    QSettings settings;
    createRestorer(settings);
}

std::unique_ptr<SettingsViewModel::Restorer> SettingsViewModel::createRestorer(QSettings& settings)
{
    return std::make_unique<Restorer>(settings, *this);
}

} // namespace AppUtils::Qml
