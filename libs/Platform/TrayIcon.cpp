#include <Platform/Bus.h>
#include <Platform/TrayIcon.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform {
namespace {

using Watcher = StatusNotifierItem::Watcher;

/// Asking whether there is an X tray is one round trip to the X server.
constexpr std::chrono::milliseconds xTrayLookInterval{500};
/// How often the end of Qt's look is looked for.
constexpr std::chrono::milliseconds qtLookPoll{20};

/// How long the end of the process waits for Qt's look underway.
constexpr std::chrono::milliseconds qtLookEndPatience{1000};

/// Qt's look runs on a thread that nobody joins. It must not begin once the application is being torn down, when the
/// platform's theme that it asks is gone, and the end waits a little for one underway.
class QtLookThread
{
public:
    /// Runs `look` on a thread of its own, and then `returned`, there; neither once the application is ending.
    static void start(std::function<void()> look, std::function<void()> returned)
    {
        static const bool watching = [] {
            qAddPostRoutine(&waitAtEnd);
            return true;
        }();
        Q_UNUSED(watching)
        std::thread([look = std::move(look), returned = std::move(returned)] {
            {
                const std::lock_guard lock(state().mutex);
                if (state().ending)
                    return;
                ++state().underway;
            }
            look();
            {
                const std::lock_guard lock(state().mutex);
                --state().underway;
            }
            state().changed.notify_all();
            returned();
        }).detach();
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool ending = false;
        int underway = 0;
    };

    /// Never destroyed, since a thread may still use it as the process ends.
    static Shared& state()
    {
        static auto* value = new Shared;
        return *value;
    }

    static void waitAtEnd()
    {
        std::unique_lock lock(state().mutex);
        state().ending = true;
        state().changed.wait_for(lock, qtLookEndPatience, [] { return state().underway == 0; });
    }
};

/// Said once a run.
void tellNoXTray()
{
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("Qt's look for the tray's watcher did not come back within %d ms, or a watcher came meanwhile: the "
                 "program goes on without an icon in the X tray",
                 int(TrayIcon::qtLookDeadline.count()));
}

} // namespace

TrayIcon::TrayIcon(QMenu& menu, QObject* parent) : QObject(parent), m_menu(menu), m_item(menu)
{
    connect(&m_item, &StatusNotifierItem::watcherChanged, this, &TrayIcon::update);
    connect(&m_item, &StatusNotifierItem::shownChanged, this, &TrayIcon::updateShown);
    connect(&m_item, &StatusNotifierItem::activated, this, &TrayIcon::activated);
    m_xTrayLook.setInterval(xTrayLookInterval);
    connect(&m_xTrayLook, &QTimer::timeout, this, &TrayIcon::update);
    // Without a session bus there is no watcher: only the X tray is left, and Qt asks no bus.
    if (!Bus::exists(QDBusConnection::SessionBus))
        m_qtLook = QtLook::Done;
    m_menu.installEventFilter(this);
    QTimer::singleShot(0, this, &TrayIcon::update);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    m_item.setIcon(icon);
    if (m_xIcon)
        m_xIcon->setIcon(icon);
}

void TrayIcon::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    m_item.setToolTip(toolTip);
    if (m_xIcon)
        m_xIcon->setToolTip(toolTip);
}

void TrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    update();
}

bool TrayIcon::showMessage(const QString& title, const QString& text, int milliseconds)
{
    // The bus's icon has no messages of its own: the desktop's notifications stand for them.
    if (!m_xIcon || !QSystemTrayIcon::supportsMessages())
        return false;
    m_xIcon->showMessage(title, text, QSystemTrayIcon::Information, milliseconds);
    return true;
}

void TrayIcon::update()
{
    m_item.setVisible(m_visible);
    const Watcher watcher = Bus::exists(QDBusConnection::SessionBus) ? m_item.watcher() : Watcher::Absent;
    m_watcherDuringLook = m_watcherDuringLook || watcher == Watcher::Present;
    if (watcher == Watcher::Absent) {
        useXTray();
    } else {
        m_xIcon.reset();
        m_xTrayLook.stop();
        if (watcher == Watcher::Present)
            setAvailable(true);
    }
    updateShown();
}

void TrayIcon::useXTray()
{
    if (m_qtLook == QtLook::NotYet)
        startQtLook();
    if (m_qtLook != QtLook::Done) {
        if (m_qtLook == QtLook::Unusable)
            setAvailable(false);
        return;
    }
    if (!m_xIcon && QSystemTrayIcon::isSystemTrayAvailable())
        makeXIcon();
    setAvailable(m_xIcon != nullptr);
    if (m_xIcon)
        m_xIcon->setVisible(m_visible);
    if (!m_xIcon && m_visible)
        m_xTrayLook.start();
    else
        m_xTrayLook.stop();
}

void TrayIcon::startQtLook()
{
    m_qtLook = QtLook::Underway;
    m_watcherDuringLook = false;
    // Shared with the thread, which is not joined: a bus that is silent holds it for as long as the bus lets a call
    // wait, and the thread touches nothing of ours but this flag. An icon made and never shown has Qt look for the
    // watcher, and do nothing else.
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    QtLookThread::start([] { const QSystemTrayIcon unshown; }, [returned] { *returned = true; });
    // Looked at from here: a message sent from the thread could find its receiver gone.
    auto* poll = new QTimer(this);
    poll->setInterval(qtLookPoll);
    QElapsedTimer looking;
    looking.start();
    connect(poll, &QTimer::timeout, this, [this, poll, looking, returned] {
        if (!*returned && looking.elapsed() <= qtLookDeadline.count())
            return;
        poll->deleteLater();
        const bool usable = *returned && !m_watcherDuringLook;
        m_qtLook = usable ? QtLook::Done : QtLook::Unusable;
        if (!usable)
            tellNoXTray();
        update();
    });
    poll->start();
}

void TrayIcon::makeXIcon()
{
    m_xIcon = std::make_unique<QSystemTrayIcon>(m_icon);
    m_xIcon->setContextMenu(&m_menu);
    m_xIcon->setToolTip(m_toolTip);
    connect(m_xIcon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::activated);
}

void TrayIcon::setAvailable(bool available)
{
    if (std::exchange(m_availabilityKnown, true) && available == m_available)
        return;
    m_available = available;
    emit availableChanged();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_menu || event->type() != QEvent::KeyPress)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* action : m_menu.actions()) {
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            m_menu.close();
            action->trigger();
            return true;
        }
    }
    return false;
}

void TrayIcon::updateShown()
{
    const bool shown = m_item.isShown() || (m_xIcon && m_xIcon->isVisible());
    if (std::exchange(m_shown, shown) != shown)
        emit shownChanged();
}

} // namespace Platform
