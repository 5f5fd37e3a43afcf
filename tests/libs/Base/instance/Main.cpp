// Starts the way the application does, and prints what happens to it.

#include <Base/core/Application.h>
#include <Base/core/ApplicationDatabase.h>
#include <Base/core/BlockingWork.h>
#include <Base/core/SafeSingleton.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/UrlScheme.h>
#include <SeededSettingsChanges.h>
#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
/// answer once the exit's cleanup is done (`support::HeldSyncs::letGoAfterTheExit`).
const support::HeldSyncs& holdTheDisk()
{
    return *new support::HeldSyncs;
}

constexpr char letTheDiskGoAfterTheExit[] = "--let-the-disk-go-after-the-exit";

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

/// As a store of the program's that writes a file of its own on a thread of its own and then notes in the settings that
/// it did: ends while the disk holds that write, the settings being stored.
void endWhileTheDiskHoldsAThreadThatThenChangesTheSettings()
{
    SettingsWriter::setValue("Test/a", 2);
    SettingsWriter::waitForWrites();
    const support::HeldSyncs& disk = holdTheDisk();
    std::thread([] {
        QFile file(QDir::temp().filePath("own store"));
        if (file.open(QIODevice::WriteOnly) && file.write("kept") == 4)
            ::fsync(file.handle());
        SettingsWriter::setValue("Test/b", "noted");
        SettingsWriter::remove("Test/c");
    }).detach();
    if (support::waitUntil([&] { return disk.held() > 0; }))
        say("held");
}

/// Saves a file as blocking work whose result an object of the window's thread awaits, and ends while the disk holds
/// the save.
void endWhileTheDiskHoldsBlockingWork()
{
    const support::HeldSyncs& disk = holdTheDisk();
    auto* window = new QObject;
    Base::BlockingWork::run([] {
        QSaveFile file(QDir::temp().filePath("saved by work"));
        return file.open(QIODevice::WriteOnly) && file.write("kept") == 4 && file.commit();
    }).then(window, [](bool saved) { say(saved ? "saved" : "not saved"); });
    if (support::waitUntil([&] { return disk.held() > 0; }))
        say("held");
    delete window;
}

/// As a piece of the program whose own routine of the end, made before the settings were first used, changes them as
/// it waits for its work.
void changeTheSettingsInAnotherRoutineOfTheEnd()
{
    qAddPostRoutine([] { SettingsWriter::setValue("Test/a", "at the end"); });
    SettingsWriter::setValue("Test/b", "before the end");
}

/// Runs as a step of a test of the end, instead of as a copy of the program, if the arguments name one.
bool runStep(const QStringList& arguments)
{
    if (arguments.contains("--store-settings")) {
        SettingsWriter::setValue("Test/a", "stored");
        SettingsWriter::setValue("Test/b", "stored");
        SettingsWriter::setValue("Test/c", "stored");
    } else if (arguments.contains("--change-the-settings-in-another-routine-of-the-end")) {
        changeTheSettingsInAnotherRoutineOfTheEnd();
    } else if (arguments.contains("--end-while-the-disk-holds-the-settings")) {
        endWhileTheDiskHoldsTheSettings();
    } else if (arguments.contains("--end-while-the-disk-holds-the-url-scheme")) {
        endWhileTheDiskHoldsTheUrlScheme();
    } else if (arguments.contains("--end-while-the-disk-holds-a-database-close")) {
        endWhileTheDiskHoldsADatabaseClose();
    } else if (arguments.contains("--end-while-the-disk-holds-blocking-work")) {
        endWhileTheDiskHoldsBlockingWork();
    } else if (arguments.contains("--end-while-the-disk-holds-a-thread-that-then-changes-the-settings")) {
        endWhileTheDiskHoldsAThreadThatThenChangesTheSettings();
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
        support::HeldSyncs::letGoAfterTheExit();
    const int exitCode = run(argc, argv);
    if (!Base::UrlScheme::isCreated())
        say("no singleton left");
    return exitCode;
}
