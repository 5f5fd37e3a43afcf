#pragma once

#include <AppUtils/settings/SettingsViewModel.h>

#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

namespace AppUtils::Qml {

/// Adds the tray icon: while it is shown, closing the main window leaves the application running.
/// There is no icon unless the dialog host exists at construction, and none until the session bus and the tray's
/// watcher have answered, which is not waited for: until then there is no tray. A tray that starts after the program,
/// as a panel may at log-in, or starts again, takes the icon when it comes.
class SettingsWithTrayViewModel : public SettingsViewModel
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
    void onTrayWatchTimeout();
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void resetSystemTrayWarningShown();
    void showSystemTrayWarning();

private:
    void makeTrayIcon();
    /// Shows or hides the icon once the bus and the tray's watcher answer.
    void showTrayIcon(bool visible);
    void showWindowLeftForTheTray();

    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    /// Holds the change of the icon that waits for the bus; a later change takes its place.
    std::unique_ptr<QObject> m_trayIconChange;
    /// Asking Qt whether there is a tray may go to the bus and wait, so it is asked only where needed.
    bool m_trayAvailable = false;
    /// An icon shown before the tray came is hidden and shown again, or the tray would not be offered it.
    bool m_showIconAnew = false;
    /// The main window was left hidden for an icon in the tray.
    bool m_hiddenForTray = false;
    bool m_systemTrayIconVisible = false;
    std::unique_ptr<QMenu> m_trayMenu;
    /// Runs while the icon is wanted and there is no tray.
    QTimer m_trayWatch;
};

} // namespace AppUtils::Qml
