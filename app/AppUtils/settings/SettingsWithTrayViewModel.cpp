#include <AppUtils/settings/SettingsWithTrayViewModel.h>

#include <Base/core/SettingsWriter.h>
#include <Base/system/AutoStart.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <Mvvm/Dialog.h>
#include <Platform/TrayWatcher.h>

#include <QMenu>

namespace AppUtils::Qml {
namespace {

using Mvvm::Qml::Dialog;

constexpr char iconVisibleKey[] = "Settings/systemTrayIconVisible";
constexpr char warningShownKey[] = "Notification/systemTrayIconWarningShown";

constexpr int balloonMilliseconds = 10'000;
/// Asking whether there is a tray is one round trip to the X server.
constexpr std::chrono::milliseconds trayWatchInterval{500};
/// How long a start at log-in stays hidden for a tray that has not yet answered, before the window is shown instead.
constexpr std::chrono::seconds trayPatience{8};

} // namespace

SettingsWithTrayViewModel::Restorer::Restorer(SettingsWithTrayViewModel& viewModel)
    : SettingsViewModel::Restorer(viewModel)
{
    viewModel.updateTrayIcon();
    viewModel.m_systemTrayIconVisible =
        Base::SettingsWriter::value(iconVisibleKey, viewModel.defaultSystemTrayIconVisible()).toBool();
    QTimer::singleShot(0, &viewModel, &SettingsWithTrayViewModel::applyTrayIcon);
}

SettingsWithTrayViewModel::SettingsWithTrayViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : SettingsViewModel(std::move(updateManager))
{
    const Dialog* host = Dialog::instance();
    if (!host)
        return;

    const QString name = QCoreApplication::applicationName();
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(tr("Open %1").arg(name), host, &Dialog::showMainWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(tr("Quit %1").arg(name), QKeySequence::Quit, host, &Dialog::quitApplication);

    connect(this, &SettingsWithTrayViewModel::systemTrayIconVisibleChanged, this,
            &SettingsWithTrayViewModel::resetSystemTrayWarningShown);
    connect(host, &Dialog::mainWindowClosed, this, &SettingsWithTrayViewModel::showSystemTrayWarning);
    m_trayWatch.setInterval(trayWatchInterval);
    connect(&m_trayWatch, &QTimer::timeout, this, &SettingsWithTrayViewModel::onTrayWatchTimeout);

    // Qt asks the bus and the tray's watcher when the icon is made, and waits for them: they are asked first. An icon
    // that is made and never shown asks Qt's own questions of the watcher, and nothing else.
    Platform::TrayWatcher::setQtQuestions([] { const QSystemTrayIcon unshown; });
    Platform::TrayWatcher::whenAskable(this, [this] { makeTrayIcon(); });
    QTimer::singleShot(trayPatience, this, [this] {
        if (!m_trayAvailable)
            showWindowLeftForTheTray();
    });
}

void SettingsWithTrayViewModel::makeTrayIcon()
{
    m_trayIcon = std::make_unique<QSystemTrayIcon>();
    m_trayIcon->setContextMenu(m_trayMenu.get());
    m_trayIcon->setToolTip(QCoreApplication::applicationName());
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, &SettingsWithTrayViewModel::trayIconActivated);
    updateTrayIcon();

    m_trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    if (m_trayAvailable)
        emit systemTrayAvailableChanged();
    else
        showWindowLeftForTheTray();
    applyTrayIcon();
}

void SettingsWithTrayViewModel::showTrayIcon(bool visible)
{
    // Closing the window leaves the program running only once there is an icon to bring it back.
    if (!visible)
        Dialog::setQuitOnMainWindowClose(true);
    // Showing or hiding the icon asks the bus, and a hidden one the tray's watcher too, and waits for them.
    m_trayIconChange = std::make_unique<QObject>();
    Platform::TrayWatcher::whenAskable(m_trayIconChange.get(), [this, visible] {
        if (std::exchange(m_showIconAnew, false))
            m_trayIcon->hide();
        m_trayIcon->setVisible(visible);
        Dialog::setQuitOnMainWindowClose(!visible);
    });
}

void SettingsWithTrayViewModel::showWindowLeftForTheTray()
{
    if (std::exchange(m_hiddenForTray, false))
        Dialog::instance()->showMainWindow();
}

SettingsWithTrayViewModel::~SettingsWithTrayViewModel() = default;

void SettingsWithTrayViewModel::setSystemTrayIconVisible(bool visible)
{
    if (!systemTrayAvailable() || visible == m_systemTrayIconVisible)
        return;
    m_systemTrayIconVisible = visible;
    emit systemTrayIconVisibleChanged();
    applyTrayIcon();
    Base::SettingsWriter::setValue(iconVisibleKey, visible);
}

bool SettingsWithTrayViewModel::startsInTray()
{
    // The tray may not have answered yet: the window waits for it, but not for long.
    m_hiddenForTray = Base::AutoStart::autoStarted() && Dialog::instance() && m_systemTrayIconVisible;
    return m_hiddenForTray;
}

std::unique_ptr<SettingsViewModel::Restorer> SettingsWithTrayViewModel::createRestorer()
{
    return std::make_unique<Restorer>(*this);
}

void SettingsWithTrayViewModel::updateTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->setIcon(QIcon(":/image/tray-monochrome-color-16.png"));
}

void SettingsWithTrayViewModel::applyTrayIcon()
{
    if (!m_trayIcon)
        return;
    // Without a tray, or while its icon stands for the running program, an update could happen unseen: offer it.
    const bool trayShown = systemTrayAvailable() && m_systemTrayIconVisible;
    if (updateManager())
        updateManager()->setAutoUpdateAvailable(systemTrayAvailable() && !trayShown);
    if (!systemTrayAvailable()) {
        // Qt tells of no tray that comes later, as a panel may at log-in: it is watched for while the icon is wanted.
        if (m_systemTrayIconVisible)
            m_trayWatch.start();
        return;
    }
    showTrayIcon(m_systemTrayIconVisible);
    if (!m_systemTrayIconVisible)
        showWindowLeftForTheTray();
}

void SettingsWithTrayViewModel::onTrayWatchTimeout()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayAvailable = true;
    m_trayWatch.stop();
    emit systemTrayAvailableChanged();
    // An icon that found no tray when it was shown is not offered to a later one: it is shown anew.
    m_showIconAnew = true;
    applyTrayIcon();
}

void SettingsWithTrayViewModel::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Unknown && reason != QSystemTrayIcon::Context)
        Dialog::instance()->showMainWindow();
}

void SettingsWithTrayViewModel::resetSystemTrayWarningShown()
{
    Base::SettingsWriter::setValue(warningShownKey, false);
}

void SettingsWithTrayViewModel::showSystemTrayWarning()
{
    if (Base::SettingsWriter::value(warningShownKey, false).toBool())
        return;

    const QString title = tr("%1 is running in the background").arg(QCoreApplication::applicationName());
    const QString text = tr("If you don't want app to use this feature, turn it off in Preferences > General.");
    if (Gui::SystemNotificationCenter::isAvailable())
        Gui::SystemNotificationCenter::deliver({.title = title, .text = text});
    else if (QSystemTrayIcon::supportsMessages())
        m_trayIcon->showMessage(title, text, QSystemTrayIcon::Information, balloonMilliseconds);
    Base::SettingsWriter::setValue(warningShownKey, true);
}

} // namespace AppUtils::Qml
