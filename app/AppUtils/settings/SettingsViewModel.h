#pragma once

#include <SoftwareUpdate/manager/Manager.h>

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace AppUtils::Qml {

/// The root of a product's settings view models. GUI thread only.
///
/// Each class of the hierarchy has a nested `Restorer`, derived from that of its base, whose constructor reads the
/// class's own keys through `Base::SettingsWriter`, which the window's thread never waits for; and it overrides
/// `createRestorer` to make one.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SoftwareUpdate::Manager* softwareUpdateManager READ softwareUpdateManager CONSTANT)
    Q_PROPERTY(bool betaAccessEnabled READ betaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)

public:
    /// Without an update manager the update switches stay off.
    explicit SettingsViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager);

    /// Reads the stored settings of every class, the root first.
    void restore();

    SoftwareUpdate::Manager* softwareUpdateManager() const { return m_updateManager.data(); }
    bool betaAccessEnabled() const;
    /// Stored as the manager takes it.
    void setBetaAccessEnabled(bool enabled);

signals:
    void betaAccessEnabledChanged();

protected:
    class Restorer
    {
    public:
        explicit Restorer(SettingsViewModel& viewModel);
        virtual ~Restorer() = default;
    };

    virtual std::unique_ptr<Restorer> createRestorer();

    const QSharedPointer<SoftwareUpdate::Manager>& updateManager() const { return m_updateManager; }

private:
    const QSharedPointer<SoftwareUpdate::Manager> m_updateManager;
};

} // namespace AppUtils::Qml
