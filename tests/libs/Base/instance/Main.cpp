// Starts the way the application does, and prints what happens to it.

#include <Base/core/Application.h>
#include <Base/core/ApplicationDatabase.h>
#include <Base/core/SafeSingleton.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/UrlScheme.h>
#include <SeededSettingsChanges.h>
#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

template <int Number>
class Numbered : public Base::SafeSingleton<Numbered<Number>>
{
public:
    ~Numbered() override { say(QString("released %1").arg(Number)); }
};

using Base::SettingsWriter;

/// The disk of the steps below, which stops answering for good, unless `--let-the-disk-go-after-the-exit` lets it
/// answer once the exit's cleanup is done.
support::HeldSyncs* heldDisk = nullptr;

const support::HeldSyncs& holdTheDisk()
{
    heldDisk = new support::HeldSyncs;
    return *heldDisk;
}

constexpr char letTheDiskGoAfterTheExit[] = "--let-the-disk-go-after-the-exit";

/// Whether the thread sleeps, waiting for something that has not come, rather than running or waiting for the disk; a
/// thread that has gone sleeps too.
bool asleep(pid_t thread)
{
    std::string stat;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(thread) + "/stat"), stat);
    // The state follows the thread's name, which is in brackets and may hold blanks and brackets itself.
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.substr(nameEnd + 2, 1) == "S";
}

/// As a disk that answers again just as the process ends, when the end has given up on the saves it held: runs last
/// of the exit's cleanup, once the static objects of the program and of Qt are gone, lets those saves go on, and waits
/// until each thread that made one has gone to sleep again or the process has died of what the thread touched. Says
/// "settled" when they sleep. Only the C library and the kernel are used here: the rest is gone.
void letTheHeldDiskGo()
{
    if (!heldDisk)
        return;
    const std::vector<pid_t> threads = heldDisk->heldThreads();
    heldDisk->release();
    constexpr auto poll = std::chrono::milliseconds(5);
    for (auto waited = std::chrono::milliseconds(0); waited < support::patience; waited += poll) {
        if (heldDisk->held() == 0 && std::ranges::all_of(threads, asleep)) {
            constexpr char settled[] = "settled\n";
            ::write(STDOUT_FILENO, settled, std::strlen(settled));
            return;
        }
        std::this_thread::sleep_for(poll);
    }
}

/// The settings as the last of the writes below leaves them, one line each.
void saySettings()
{
    say("a=" + SettingsWriter::value("Test/a", "none").toString());
    say("b=" + SettingsWriter::value("Test/b", "none").toString());
    say("c=" + SettingsWriter::value("Test/c", "none").toStringList().join(','));
}

/// Changes the settings that an earlier run stored, and ends while the disk holds the save of the first change.
void endWhileTheDiskHoldsTheSettings()
{
    const support::HeldSyncs& disk = holdTheDisk();
    SettingsWriter::setValue("Test/a", 1);
    SettingsWriter::setValue("Test/a", 2);
    SettingsWriter::remove("Test/b");
    SettingsWriter::setValue("Test/c", QStringList{"x", "y"});
    if (support::waitUntil([&] { return disk.held() > 0; }))
        say("held");
}

void change(const Base::SettingsChange& change)
{
    if (change.value)
        SettingsWriter::setValue(change.key, *change.value);
    else
        SettingsWriter::remove(change.key);
}

/// Makes the changes drawn from `seed`, with the disk stopping to answer after those that it stores.
void endWhileTheDiskHoldsSeededChanges(unsigned seed)
{
    const instance::SeededSettingsChanges drawn(seed);
    const auto stored = drawn.changes.first(drawn.storedBeforeTheDiskStops);
    std::ranges::for_each(stored, change);
    SettingsWriter::waitForWrites();
    new support::HeldSyncs; // never let go
    std::ranges::for_each(drawn.changes.sliced(stored.size()), change);
}

/// Registers the links' scheme, whose files the disk holds, and ends while it does.
void endWhileTheDiskHoldsTheUrlScheme()
{
    const support::HeldSyncs& disk = holdTheDisk();
    Base::UrlScheme::create("pelmorark", "Pelmora");
    if (support::waitUntil([&] { return disk.held() > 0; }))
        say("held");
}

/// Writes a value to an application database and ends while the disk holds its close.
void endWhileTheDiskHoldsADatabaseClose()
{
    const support::HeldSyncs& disk = holdTheDisk();
    {
        Base::ApplicationDatabase database(QDir::temp().filePath("app.db").toStdString());
        database.setMetaValue("name", "kept");
    }
    if (support::waitUntil([&] { return disk.held() > 0; }))
        say("held");
}

/// Runs as a step of a test of the end, instead of as a copy of the program, if the arguments name one.
bool runStep(const QStringList& arguments)
{
    if (arguments.contains("--store-settings")) {
        SettingsWriter::setValue("Test/a", "stored");
        SettingsWriter::setValue("Test/b", "stored");
        SettingsWriter::setValue("Test/c", "stored");
    } else if (arguments.contains("--end-while-the-disk-holds-the-settings")) {
        endWhileTheDiskHoldsTheSettings();
    } else if (arguments.contains("--end-while-the-disk-holds-the-url-scheme")) {
        endWhileTheDiskHoldsTheUrlScheme();
    } else if (arguments.contains("--end-while-the-disk-holds-a-database-close")) {
        endWhileTheDiskHoldsADatabaseClose();
    } else if (const qsizetype seed = arguments.indexOf("--end-while-the-disk-holds-seeded-changes");
               seed > 0 && seed + 1 < arguments.size()) {
        endWhileTheDiskHoldsSeededChanges(arguments[seed + 1].toUInt());
    } else if (arguments.contains("--print-settings")) {
        saySettings();
        SettingsWriter::waitForWrites();
    } else {
        return false;
    }
    say("ending");
    return true;
}

/// Left by a start that has read the settings, for an owner on its way out that waits for it.
QString settingsReadMark()
{
    return QDir::temp().filePath("settings read");
}

int run(int argc, char** argv)
{
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    Base::Application application(argc, argv);
    application.setOrganizationName("pelmora");
    application.setApplicationName("Pelmora");
    if (runStep(arguments))
        return EXIT_SUCCESS;
    // As the program reads its language before it looks for a running copy.
    const bool printSettings = arguments.contains("--print-settings-once-running");
    if (printSettings) {
        SettingsWriter::value("Test/a");
        QFile(settingsReadMark()).open(QIODevice::WriteOnly);
    }
    application.initSingleInstance("PELMORA", true);
    if (application.isRunning() && application.sendMessage(arguments.mid(1).join(' ')))
        return EXIT_SUCCESS;
    if (application.isRunning() && !application.claimOnceOwnerEnds())
        return EXIT_FAILURE;
    if (printSettings) {
        saySettings();
        SettingsWriter::waitForWrites();
        return EXIT_SUCCESS;
    }

    Base::Log::initialize({});
    if (arguments.contains("--fatal"))
        qFatal("last words");

    Numbered<1>::instance();
    Numbered<2>::instance();
    Base::UrlScheme::create("pelmorark", "Pelmora");
    QObject::connect(Base::UrlScheme::instance(), &Base::UrlScheme::urlDataExtracted,
                     [](const QString& data) { say("link <" + data + '>'); });
    QObject::connect(&application, &Base::Application::messageAvailable, [&application](const QString& message) {
        say("message <" + message + '>');
        if (message == "quit")
            QCoreApplication::quit();
        if (message == "quit slowly") {
            // As an end that waits for a peer: a start meanwhile must neither hand over to it nor be lost.
            QObject::connect(&application, &QCoreApplication::aboutToQuit, [] {
                say("ending");
                QThread::sleep(1);
            });
            QCoreApplication::quit();
        }
        if (message == "quit while the disk holds the settings") {
            endWhileTheDiskHoldsTheSettings();
            // Until a start has read the settings: its read comes before this end has kept what it did not store.
            QObject::connect(&application, &QCoreApplication::aboutToQuit, [] {
                say("ending");
                if (!support::waitUntil([] { return QFile::exists(settingsReadMark()); }))
                    say("no start read the settings");
            });
            QCoreApplication::quit();
        }
    });
    say("owner");
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything of Qt is made, so that it runs after all of it is destroyed.
    if (std::any_of(argv, argv + argc,
                    [](const char* word) { return std::strcmp(word, letTheDiskGoAfterTheExit) == 0; }))
        std::atexit(letTheHeldDiskGo);
    const int exitCode = run(argc, argv);
    if (!Base::UrlScheme::isCreated())
        say("no singleton left");
    return exitCode;
}
