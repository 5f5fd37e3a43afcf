#include <Platform/FileManager.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Platform {

void showInFolder(const QString& path)
{
    const auto openFolder = [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).path())); };

    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolder();

    constexpr char service[] = "org.freedesktop.FileManager1";
    auto request = QDBusMessage::createMethodCall(service, "/org/freedesktop/FileManager1", service, "ShowItems");
    const QString startupId;
    request << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << startupId;

    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request), QCoreApplication::instance());
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply, [reply, openFolder] {
        reply->deleteLater();
        if (reply->isError())
            openFolder();
    });
}

} // namespace Platform
