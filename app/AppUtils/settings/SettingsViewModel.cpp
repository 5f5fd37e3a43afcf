#include <AppUtils/settings/SettingsViewModel.h>

#include <Base/core/SettingsWriter.h>

namespace AppUtils::Qml {
namespace {

constexpr char betaAccessKey[] = "Settings/betaAccessEnabled";

} // namespace

SettingsViewModel::Restorer::Restorer(SettingsViewModel& viewModel)
{
    // Straight to the manager: restoring is no change of the user's.
    if (viewModel.m_updateManager)
        viewModel.m_updateManager->setBetaAccessEnabled(Base::SettingsWriter::value(betaAccessKey, false).toBool());
}

SettingsViewModel::SettingsViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : m_updateManager(std::move(updateManager))
{}

bool SettingsViewModel::betaAccessEnabled() const
{
    return m_updateManager && m_updateManager->betaAccessEnabled();
}

void SettingsViewModel::setBetaAccessEnabled(bool enabled)
{
    if (!m_updateManager || enabled == m_updateManager->betaAccessEnabled())
        return;
    m_updateManager->setBetaAccessEnabled(enabled);
    emit betaAccessEnabledChanged();
    Base::SettingsWriter::setValue(betaAccessKey, m_updateManager->betaAccessEnabled());
}

void SettingsViewModel::restore()
{
    createRestorer();
}

std::unique_ptr<SettingsViewModel::Restorer> SettingsViewModel::createRestorer()
{
    return std::make_unique<Restorer>(*this);
}

} // namespace AppUtils::Qml
