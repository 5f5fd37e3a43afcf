#include <Platform/Bus.h>
#include <Platform/FileManager.h>
#include <Platform/FileOpener.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QUrl>

namespace Platform {
namespace {

using Done = std::function<void(bool shown)>;

void askFileManager(const QDBusConnection& bus, const QString& path, const std::function<void()>& openFolder,
                    const Done& done)
{
    constexpr char service[] = "org.freedesktop.FileManager1";
    constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();
    auto request = QDBusMessage::createMethodCall(service, "/org/freedesktop/FileManager1", service, "ShowItems");
    const QString startupId;
    request << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << startupId;

    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request, callTimeoutMs), QCoreApplication::instance());
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply, [reply, openFolder, done] {
        reply->deleteLater();
        if (reply->isError())
            openFolder();
        else
            done(true);
    });
}

} // namespace

void showInFolder(const QString& path, Done done)
{
    // Presses while the desktop is still at work on the same file are answered with it, not asked again.
    static QHash<QString, QList<Done>> waiting;
    if (const auto pending = waiting.find(path); pending != waiting.end()) {
        if (done)
            pending->append(std::move(done));
        return;
    }
    waiting[path] = done ? QList<Done>{std::move(done)} : QList<Done>{};
    done = [path](bool shown) {
        for (const Done& each : waiting.take(path))
            each(shown);
    };

    // The opener says whether it found a program for the folder, which the desktop's own service would not.
    const std::function<void()> openFolder = [path, done] { openFile(QFileInfo(path).path(), done); };
    if (!Bus::exists(QDBusConnection::SessionBus))
        return openFolder();

    // A bus that is still connecting is given as long as the file manager would be; then the folder is opened.
    const auto pending = std::make_shared<bool>(true);
    Bus::whenConnected(QDBusConnection::SessionBus, [=](const QDBusConnection& bus) {
        if (std::exchange(*pending, false))
            askFileManager(bus, path, openFolder, done);
    });
    QTimer::singleShot(Bus::callDeadline, QCoreApplication::instance(), [=] {
        if (std::exchange(*pending, false))
            openFolder();
    });
}

} // namespace Platform
