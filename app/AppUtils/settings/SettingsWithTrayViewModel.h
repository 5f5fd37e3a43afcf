#pragma once

#include <AppUtils/settings/SettingsViewModel.h>

#include <QSystemTrayIcon>

class QMenu;

namespace Platform {
class TrayIcon;
}

namespace AppUtils::Qml {

/// Adds the tray icon: while it is shown, closing the main window leaves the application running.
/// There is no icon unless the dialog host exists at construction, and no tray until the desktop has told of one, which
/// is not waited for. A tray that starts after the program, as a panel may at log-in, or starts again, takes the icon
/// when it comes.
// Named in full, as the build finds the base of a QML type by that name.
class SettingsWithTrayViewModel : public AppUtils::Qml::SettingsViewModel
{
    Q_OBJECT
    Q_PROPERTY(bool systemTrayAvailable READ systemTrayAvailable NOTIFY systemTrayAvailableChanged)
    Q_PROPERTY(bool systemTrayIconVisible READ systemTrayIconVisible WRITE setSystemTrayIconVisible NOTIFY
                   systemTrayIconVisibleChanged)

public:
    explicit SettingsWithTrayViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager);
    ~SettingsWithTrayViewModel() override;

    bool systemTrayAvailable() const { return m_trayAvailable; }
    bool systemTrayIconVisible() const { return m_systemTrayIconVisible; }
    /// Ignored on a desktop without a tray.
    void setSystemTrayIconVisible(bool visible);
    /// Whether the main window starts hidden: after a start at log-in, once restored with the icon shown. Asked once,
    /// as the window is made. The window is shown after all where no tray comes within a few seconds.
    bool startsInTray();

signals:
    void systemTrayIconVisibleChanged();
    void systemTrayAvailableChanged();

protected:
    class Restorer : public SettingsViewModel::Restorer
    {
    public:
        explicit Restorer(SettingsWithTrayViewModel& viewModel);
    };

    std::unique_ptr<SettingsViewModel::Restorer> createRestorer() override;
    virtual bool defaultSystemTrayIconVisible() const { return false; }

protected slots:
    /// Gives the icon its picture.
    virtual void updateTrayIcon();

private slots:
    void applyTrayIcon();
    void onTrayAvailableChanged();
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void resetSystemTrayWarningShown();
    void showSystemTrayWarning();

private:
    /// Shows the main window if it was left hidden for the tray.
    void showWindowLeftForTheTray();
    /// As the icon and its menu's Open do.
    void showWindowFromTheTray();

    /// Made before the icon, which shows it, and gone after it.
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<Platform::TrayIcon> m_trayIcon;
    bool m_trayAvailable = false;
    /// The main window was left hidden, or closed, for an icon in the tray, and has not been brought back by it. It
    /// shows again once no tray is left.
    bool m_hiddenForTray = false;
    bool m_systemTrayIconVisible = false;
};

} // namespace AppUtils::Qml
