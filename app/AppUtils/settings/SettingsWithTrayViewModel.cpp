#include <AppUtils/settings/SettingsWithTrayViewModel.h>

#include <Base/core/SettingsWriter.h>
#include <Base/system/AutoStart.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <Mvvm/Dialog.h>
#include <Platform/TrayIcon.h>

#include <QMenu>
#include <QTimer>

namespace AppUtils::Qml {
namespace {

using Mvvm::Qml::Dialog;

constexpr char iconVisibleKey[] = "Settings/systemTrayIconVisible";
constexpr char warningShownKey[] = "Notification/systemTrayIconWarningShown";

constexpr int balloonMilliseconds = 10'000;
/// How long a start at log-in stays hidden for a tray that has not yet taken the icon, before the window is shown
/// instead.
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
    m_trayMenu->addAction(tr("Open %1").arg(name), this, &SettingsWithTrayViewModel::showWindowFromTheTray);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(tr("Quit %1").arg(name), QKeySequence::Quit, host, &Dialog::quitApplication);

    connect(this, &SettingsWithTrayViewModel::systemTrayIconVisibleChanged, this,
            &SettingsWithTrayViewModel::resetSystemTrayWarningShown);
    connect(host, &Dialog::mainWindowClosed, this, &SettingsWithTrayViewModel::showSystemTrayWarning);
    // Only the icon brings the window back now: a tray that goes for good brings it back instead.
    connect(host, &Dialog::mainWindowClosed, this, [this] { m_hiddenForTray = true; });

    m_trayIcon = std::make_unique<Platform::TrayIcon>(*m_trayMenu);
    m_trayIcon->setToolTip(name);
    connect(m_trayIcon.get(), &Platform::TrayIcon::activated, this, &SettingsWithTrayViewModel::trayIconActivated);
    connect(m_trayIcon.get(), &Platform::TrayIcon::availableChanged, this,
            &SettingsWithTrayViewModel::onTrayAvailableChanged);
    // Closing the window leaves the program running only while there is an icon to bring it back.
    connect(m_trayIcon.get(), &Platform::TrayIcon::shownChanged, this,
            [this] { Dialog::setQuitOnMainWindowClose(!m_trayIcon->isShown()); });
    // A tray whose watcher never takes the icon leaves nothing to bring the window back by.
    QTimer::singleShot(trayPatience, this, [this] {
        if (!m_trayIcon->isShown())
            showWindowLeftForTheTray();
    });
}

void SettingsWithTrayViewModel::showWindowLeftForTheTray()
{
    if (std::exchange(m_hiddenForTray, false))
        Dialog::instance()->showMainWindow();
}

void SettingsWithTrayViewModel::showWindowFromTheTray()
{
    m_hiddenForTray = false;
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
    // Without a tray the icon waits for one, as a panel may come at log-in.
    m_trayIcon->setVisible(m_systemTrayIconVisible);
    if (systemTrayAvailable() && !m_systemTrayIconVisible)
        showWindowLeftForTheTray();
}

void SettingsWithTrayViewModel::onTrayAvailableChanged()
{
    m_trayAvailable = m_trayIcon->isAvailable();
    emit systemTrayAvailableChanged();
    if (!m_trayAvailable)
        showWindowLeftForTheTray();
    applyTrayIcon();
}

void SettingsWithTrayViewModel::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Unknown && reason != QSystemTrayIcon::Context)
        showWindowFromTheTray();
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
    else if (m_trayIcon)
        m_trayIcon->showMessage(title, text, balloonMilliseconds);
    Base::SettingsWriter::setValue(warningShownKey, true);
}

} // namespace AppUtils::Qml
