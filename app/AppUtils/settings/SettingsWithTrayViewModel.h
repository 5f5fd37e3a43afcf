#pragma once

#include <AppUtils/settings/SettingsViewModel.h>

#include <QSystemTrayIcon>

class QMenu;

namespace AppUtils::Qml {

/// Adds the tray icon: while it is shown, closing the main window leaves the application running.
/// There is no icon unless the dialog host exists at construction.
class SettingsWithTrayViewModel : public SettingsViewModel
{
    Q_OBJECT
    Q_PROPERTY(bool systemTrayAvailable READ systemTrayAvailable CONSTANT)
    Q_PROPERTY(bool systemTrayIconVisible READ systemTrayIconVisible WRITE setSystemTrayIconVisible NOTIFY
                   systemTrayIconVisibleChanged)

public:
    explicit SettingsWithTrayViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager);
    ~SettingsWithTrayViewModel() override;

    bool systemTrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
    bool systemTrayIconVisible() const { return m_systemTrayIconVisible; }
    /// Ignored on a desktop without a tray.
    void setSystemTrayIconVisible(bool visible);
    /// Whether the main window starts hidden: after a start at log-in, once restored with the icon shown.
    bool startsInTray() const;

signals:
    void systemTrayIconVisibleChanged();

protected:
    class Restorer : public SettingsViewModel::Restorer
    {
    public:
        Restorer(QSettings& settings, SettingsWithTrayViewModel& viewModel);
    };

    std::unique_ptr<SettingsViewModel::Restorer> createRestorer(QSettings& settings) override;
    virtual bool defaultSystemTrayIconVisible() const { return false; }

protected slots:
    /// Gives the icon its picture.
    virtual void updateTrayIcon();

private slots:
    void applyTrayIcon();
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void resetSystemTrayWarningShown();
    void showSystemTrayWarning();

private:
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    bool m_systemTrayIconVisible = false;
    std::unique_ptr<QMenu> m_trayMenu;
};

} // namespace AppUtils::Qml
