#include <Platform/ToastService.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QUrl>

namespace Platform {
namespace {

/// Also the name of its interface.
constexpr char service[] = "org.freedesktop.Notifications";
constexpr char objectPath[] = "/org/freedesktop/Notifications";
/// The action that stands for a click on the toast itself.
constexpr char clickAction[] = "default";
constexpr int closeTimeoutMs = 500;

QDBusMessage methodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, objectPath, service, method);
}

/// The service reads the body, but not the title, as markup.
QString escapeMarkup(QString text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

} // namespace

ToastService::ToastService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(service, objectPath, service, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, objectPath, service, "NotificationClosed", this, SLOT(onClosed(uint)));
}

bool ToastService::isAvailable()
{
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && (bus->isServiceRegistered(service) || bus->activatableServiceNames().value().contains(service));
}

void ToastService::show(const Toast& toast)
{
    constexpr uint replacedId = 0;
    constexpr int desktopsOwnTimeout = -1;
    const QString applicationIcon;
    const QStringList actions{clickAction, QString()};
    QVariantMap hints;
    if (!toast.imagePath.isEmpty())
        hints["image-path"] = QUrl::fromLocalFile(toast.imagePath).toString(QUrl::FullyEncoded);

    QDBusMessage request = methodCall("Notify");
    request << QCoreApplication::applicationName() << replacedId << applicationIcon << toast.title
            << escapeMarkup(toast.body) << actions << hints << desktopsOwnTimeout;
    QDBusConnection::sessionBus().callWithCallback(request, this, SLOT(onShown(uint)));
}

void ToastService::clear()
{
    QList<QDBusPendingCall> calls;
    for (const uint id : std::exchange(m_shownIds, {}))
        calls << QDBusConnection::sessionBus().asyncCall(methodCall("CloseNotification") << id, closeTimeoutMs);
    for (QDBusPendingCall& call : calls)
        call.waitForFinished();
}

void ToastService::onShown(uint id)
{
    m_shownIds.insert(id);
}

void ToastService::onActionInvoked(uint id, const QString& action)
{
    // The service tells every application about every toast.
    if (m_shownIds.contains(id) && action == clickAction)
        emit activated();
}

void ToastService::onClosed(uint id)
{
    m_shownIds.remove(id);
}

} // namespace Platform
