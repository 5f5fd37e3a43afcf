#include <Platform/AnswerWaiters.h>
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
using Late = std::function<void()>;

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

void showInFolder(const QString& path, Done done, Late late, std::chrono::milliseconds patience)
{
    // Presses while the desktop is still at work on the same file are answered with it, not asked again.
    static QHash<QString, AnswerWaiters> waiting;
    if (const auto pending = waiting.find(path); pending != waiting.end())
        return pending->add(std::move(done), std::move(late));
    waiting[path].add(std::move(done), std::move(late));
    done = [path](bool shown) { waiting.take(path).tellDone(shown); };
    late = [path] {
        if (const auto pending = waiting.find(path); pending != waiting.end())
            pending->tellLate();
    };

    // The opener says whether it found a program for the folder, which the desktop's own service would not.
    const std::function<void()> openFolder = [=] { openFile(QFileInfo(path).path(), done, late, patience); };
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
