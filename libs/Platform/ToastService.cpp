/*
 * Shows toasts by calling the desktop's notification service over the session bus and taking the
 * replies later, through the event loop. Once the bus is connected, the object subscribes to the
 * service's signals and asks the bus daemon whether the service runs or can be started; until a
 * good answer comes, toasts are dropped. A toast gets its local number at once but the service's
 * id only with the reply, so `m_toasts` maps one to the other and remembers a withdrawal made in
 * between. Only `clear` blocks.
 */
#include <Platform/Bus.h>
#include <Platform/ToastService.h>

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QUrl>

namespace Platform {
namespace {

/// Also the name of its interface.
constexpr char service[] = "org.freedesktop.Notifications";
constexpr char objectPath[] = "/org/freedesktop/Notifications";
/// The action that stands for a click on the toast itself.
constexpr char clickAction[] = "default";
// Shorter than a usual call may take, as `clear` blocks on these calls.
constexpr int closeTimeoutMs = 500;
constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();

QDBusMessage methodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, objectPath, service, method);
}

QDBusMessage daemonCall(const QString& method, const QVariantList& arguments = {})
{
    auto call =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method);
    call.setArguments(arguments);
    return call;
}

/// The service reads the body, but not the title, as markup.
QString escapeMarkup(QString text)
{
    // The ampersand goes first, or it would escape the entities made by the other two: `a<b` would
    // end as `a&amp;lt;b` instead of `a&lt;b`.
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

/// Calls `answered` with the reply of `call` once it comes, on the receiver's thread; not after `receiver` has gone.
template <typename Reply>
void whenAnswered(const QDBusPendingCall& call, QObject* receiver, std::function<void(const Reply&)> answered)
{
    // A child of the receiver, so that a reply still pending when the receiver dies is dropped
    // with it.
    auto* watcher = new QDBusPendingCallWatcher(call, receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver, [watcher, answered] {
        // Deferred, because the watcher is emitting this very signal and its reply is read on the
        // next line.
        watcher->deleteLater();
        answered(Reply(*watcher));
    });
}

} // namespace

ToastService::ToastService()
{
    // The connection may come after this object has gone, hence the guarded pointer.
    Bus::whenConnected(QDBusConnection::SessionBus, [self = QPointer(this)](const QDBusConnection& bus) {
        if (self)
            self->onBusConnected(bus);
    });
}

ToastService::~ToastService() = default;

void ToastService::onBusConnected(const QDBusConnection& bus)
{
    m_bus = bus;
    // Signals are matched by interface and path alone: naming the service would make the bus library look up its
    // owner, and wait for the answer. The ids tell this object's toasts apart anyway.
    m_bus->connect({}, objectPath, service, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    m_bus->connect({}, objectPath, service, "NotificationClosed", this, SLOT(onClosed(uint)));

    // The service may start, stop or be replaced at any time, and each change of owner asks anew.
    m_watcher = new QDBusServiceWatcher(service, *m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &ToastService::askAvailability);
    askAvailability();
}

void ToastService::askAvailability()
{
    const QDBusPendingCall running = m_bus->asyncCall(daemonCall("NameHasOwner", {service}), callTimeoutMs);
    whenAnswered<QDBusPendingReply<bool>>(running, this, [this](const QDBusPendingReply<bool>& reply) {
        if (reply.isValid() && reply.value())
            return setAvailable(true);
        // Not running, or no valid answer: the service still counts as available if the bus can
        // start it on demand.
        const QDBusPendingCall startable = m_bus->asyncCall(daemonCall("ListActivatableNames"), callTimeoutMs);
        whenAnswered<QDBusPendingReply<QStringList>>(
            startable, this, [this](const QDBusPendingReply<QStringList>& names) {
                setAvailable(names.isValid() && names.value().contains(service));
            });
    });
}

void ToastService::setAvailable(bool available)
{
    if (std::exchange(m_available, available) != available)
        emit availabilityChanged();
}

quint64 ToastService::show(const Toast& toast)
{
    if (!m_bus || !m_available)
        return 0;
    constexpr uint replacedId = 0;
    constexpr int desktopsOwnTimeout = -1;
    const QString applicationIcon;
    // The service reads this list in pairs, a key and then its label, so one action takes two
    // entries.
    const QStringList actions{clickAction, QString()};
    QVariantMap hints;
    if (!toast.imagePath.isEmpty())
        hints["image-path"] = QUrl::fromLocalFile(toast.imagePath).toString(QUrl::FullyEncoded);

    QDBusMessage request = methodCall("Notify");
    // Order and types make up the call's D-Bus signature, so the id must stay a `uint` and the
    // timeout an `int`.
    request << QCoreApplication::applicationName() << replacedId << applicationIcon << toast.title
            << escapeMarkup(toast.body) << actions << hints << desktopsOwnTimeout;
    // Counted up before use, so the first toast is 1 and 0 stays free to mean none.
    const quint64 shown = ++m_lastToast;
    // Entered before the reply, so that a `withdraw` right after `show` finds it.
    m_toasts.insert(shown, {});
    whenAnswered<QDBusPendingReply<uint>>(
        m_bus->asyncCall(request, callTimeoutMs), this, [this, shown](const QDBusPendingReply<uint>& reply) {
            onShown(shown, reply.isValid() ? std::optional(reply.value()) : std::nullopt);
        });
    return shown;
}

void ToastService::withdraw(quint64 toast)
{
    const auto shown = m_toasts.find(toast);
    if (shown == m_toasts.end())
        return;
    if (!shown->id) {
        // Without an id there is nothing to close yet: the entry stays for `onShown` to finish.
        shown->withdrawn = true;
        return;
    }
    closeOnDesktop(*shown->id, callTimeoutMs);
    m_toasts.erase(shown);
}

void ToastService::clear()
{
    if (!m_bus)
        return;
    QList<QDBusPendingCall> calls;
    // The map is emptied first, so a reply to `show` that comes later finds no entry in `onShown`.
    for (const Shown& shown : std::exchange(m_toasts, {})) {
        if (shown.id)
            calls << closeOnDesktop(*shown.id, closeTimeoutMs);
    }
    // All calls are sent before the first wait, so their timeouts overlap: three unanswered ones
    // cost about 500 ms, not 1500.
    for (QDBusPendingCall& call : calls)
        call.waitForFinished();
}

void ToastService::onShown(quint64 toast, std::optional<uint> id)
{
    const auto shown = m_toasts.find(toast);
    // Cleared meanwhile, as the program ends.
    if (shown == m_toasts.end())
        return;
    // No id means that the call failed, and the entry is merely forgotten.
    if (!id || shown->withdrawn) {
        if (id)
            closeOnDesktop(*id, callTimeoutMs);
        m_toasts.erase(shown);
        return;
    }
    shown->id = id;
}

QDBusPendingCall ToastService::closeOnDesktop(uint id, int timeoutMs)
{
    return m_bus->asyncCall(methodCall("CloseNotification") << id, timeoutMs);
}

quint64 ToastService::toastOf(uint id) const
{
    for (auto shown = m_toasts.cbegin(); shown != m_toasts.cend(); ++shown) {
        // An id not yet known equals no number, so toasts still on their way are passed over.
        if (shown->id == id)
            return shown.key();
    }
    return 0;
}

void ToastService::onActionInvoked(uint id, const QString& action)
{
    // The service tells every application about every toast.
    if (toastOf(id) && action == clickAction)
        emit activated();
}

void ToastService::onClosed(uint id)
{
    // For another program's toast this removes key 0, which no entry has.
    m_toasts.remove(toastOf(id));
}

} // namespace Platform
