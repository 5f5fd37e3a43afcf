#include <Platform/FileManager.h>
#include <Platform/FileOpener.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

namespace Platform {

void showInFolder(const QString& path, std::function<void(bool shown)> done)
{
    if (!done)
        done = [](bool) {};
    // The opener says whether it found a program for the folder, which the desktop's own service would not.
    const auto openFolder = [path, done] { openFile(QFileInfo(path).path(), done); };

    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolder();

    constexpr char service[] = "org.freedesktop.FileManager1";
    auto request = QDBusMessage::createMethodCall(service, "/org/freedesktop/FileManager1", service, "ShowItems");
    const QString startupId;
    request << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << startupId;

    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request), QCoreApplication::instance());
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply, [reply, openFolder, done] {
        reply->deleteLater();
        if (reply->isError())
            openFolder();
        else
            done(true);
    });
}

} // namespace Platform
