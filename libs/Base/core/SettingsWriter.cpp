#include <Base/core/SettingsWriter.h>

#include <Base/core/EndDeadline.h>
#include <Base/core/SettingsFileCheck.h>
#include <Base/core/UnsavedSettings.h>
#include <Base/log/Log.h>
#include <Base/system/WriteProbe.h>
#include <corvane/runtime/WorkWithin.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include <unistd.h>

namespace Base {
namespace {

/// One thread, so that the values are written in the order in which they were handed over. Never destroyed: a
/// write may be handed over while static objects are destroyed.
QThreadPool& writer()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        // An idle thread leaves soon: most runs write a few values.
        threads->setExpiryTimeout(1'000);
        return threads;
    }();
    return *pool;
}

/// Names the settings file of the application: settings name their file by the application's names as they are when
/// made.
QString fileOf(const QString& application)
{
    return QCoreApplication::organizationName() + '\n' + QCoreApplication::applicationName() + '\n' + application;
}

/// The folder of the organization's files once `keepFilesWhereTheyAre` has named it; empty before. Never destroyed,
/// as the writer.
struct KeptFolder
{
    QMutex mutex;
    QString path;
};

KeptFolder& keptFolder()
{
    static auto* const folder = new KeptFolder;
    return *folder;
}

std::unique_ptr<QSettings> settingsOf(const QString& application)
{
    const QString folder = [] {
        KeptFolder& kept = keptFolder();
        const QMutexLocker lock(&kept.mutex);
        return kept.path;
    }();
    if (!folder.isEmpty()) {
        const QString name = application.isEmpty() ? QCoreApplication::applicationName() : application;
        return std::make_unique<QSettings>(folder + '/' + name + ".conf", QSettings::NativeFormat);
    }
    if (application.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(QCoreApplication::organizationName(), application);
}

/// Where the calling thread keeps its settings to read the file of `application` from; null until they are made.
QSettings*& readerSlotOf(const QString& application)
{
    thread_local QHash<QString, QSettings*> readers;
    return readers[fileOf(application)];
}

/// The settings of the calling thread to read from, made once. Making settings reads the file anew and writes what
/// another thread's settings have not written yet, waiting for the disk; reading made ones does neither, unless the
/// writer saves the file meanwhile. Never destroyed, as destroying settings writes too. Once the window's thread has
/// shown a window, its own are made for it (`WindowFirstUses`) before anything of the file is read there.
QSettings& readerOf(const QString& application)
{
    QSettings*& reader = readerSlotOf(application);
    if (!reader)
        reader = settingsOf(application).release();
    return *reader;
}

enum class Children
{
    Keys,
    Groups
};

/// The names of the keys or groups right inside the group, in the order in which the settings give them.
QStringList childrenAmong(const QStringList& keys, const QString& group, Children kind)
{
    const QString prefix = group.isEmpty() ? QString() : group + '/';
    QStringList names;
    for (const QString& key : keys) {
        if (!key.startsWith(prefix))
            continue;
        const QString inside = key.mid(prefix.size());
        const qsizetype slash = inside.indexOf('/');
        if (kind == Children::Keys && slash < 0)
            names.append(inside);
        else if (kind == Children::Groups && slash >= 0)
            names.append(inside.left(slash));
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

/// As the settings write a key: no slash at either end, and none twice.
QString normalized(const QString& key)
{
    QString name;
    name.reserve(key.size());
    for (const QChar character : key) {
        if (character != '/' || (!name.isEmpty() && !name.endsWith('/')))
            name += character;
    }
    if (name.endsWith('/'))
        name.chop(1);
    return name;
}

/// Makes a change in values kept by key, as the settings make it: a removal takes the group of that name too.
void apply(QHash<QString, QVariant>& values, const QString& setting, const std::optional<QVariant>& value)
{
    if (value)
        values.insert(setting, *value);
    else
        values.removeIf(
            [&](const auto& entry) { return entry.key() == setting || entry.key().startsWith(setting + '/'); });
}

/// What readers see of a file while the writer has writes of it to do. As it saves a file, the writer holds every
/// settings object of that file in the process, and with them whoever reads one: so the values are taken, in memory,
/// as the first of those writes is handed over, when the writer holds none of the file, and changed as the later ones
/// are. While it has none to do, the file's settings are read, and so are values that other code has set in them.
/// Never destroyed, as the writer.
class Snapshots
{
public:
    QVariant value(const QString& application, const QString& key, const QVariant& defaultValue)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (const auto file = m_files.constFind(fileOf(application)); file != m_files.cend())
                return file->values.value(normalized(key), defaultValue);
        }
        return readerOf(application).value(key, defaultValue);
    }

    QStringList children(const QString& application, const QString& group, Children kind)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (const auto file = m_files.constFind(fileOf(application)); file != m_files.cend())
                return childrenAmong(file->values.keys(), normalized(group), kind);
        }
        QSettings& reader = readerOf(application);
        reader.beginGroup(group);
        const QStringList names = kind == Children::Keys ? reader.childKeys() : reader.childGroups();
        reader.endGroup();
        return names;
    }

    QString fileName(const QString& application)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (const auto file = m_files.constFind(fileOf(application)); file != m_files.cend())
                return file->fileName;
        }
        return readerOf(application).fileName();
    }

    /// Before the write is handed over to the writer.
    void change(const QString& application, const QString& key, const std::optional<QVariant>& value)
    {
        const QMutexLocker lock(&m_mutex);
        const QString name = fileOf(application);
        auto file = m_files.find(name);
        if (file == m_files.end())
            file = m_files.insert(
                name, {.fileName = readerOf(application).fileName(), .values = valuesOf(readerOf(application))});
        const QString setting = normalized(key);
        file->toDo.append({setting, value});
        apply(file->values, setting, value);
    }

    /// Once the writer has written the change.
    void written(const QString& application)
    {
        const QMutexLocker lock(&m_mutex);
        const auto file = m_files.find(fileOf(application));
        if (file == m_files.end())
            return;
        file->toDo.removeFirst();
        if (!file->toDo.isEmpty())
            return;
        if (!file->takenUpRecord.isEmpty())
            QFile::remove(file->takenUpRecord);
        m_files.erase(file);
    }

    /// Once the writes of the record have been handed over: it goes once they are stored, so that a start never takes
    /// up a change again over a later one.
    void removeOnceStored(const QString& application, const QString& record)
    {
        const QMutexLocker lock(&m_mutex);
        if (const auto file = m_files.find(fileOf(application)); file != m_files.end())
            file->takenUpRecord = record;
        else
            QFile::remove(record);
    }

    /// The writes not yet done, with the settings file of each; the one in progress too.
    QList<std::pair<QString, QList<SettingsChange>>> toDo()
    {
        const QMutexLocker lock(&m_mutex);
        QList<std::pair<QString, QList<SettingsChange>>> files;
        for (const File& file : std::as_const(m_files))
            files.append({file.fileName, file.toDo});
        return files;
    }

private:
    struct File
    {
        QString fileName;
        QHash<QString, QVariant> values;
        /// In the order handed over, the first being written or next.
        QList<SettingsChange> toDo;
        /// The record of an earlier run's end whose writes are among them.
        QString takenUpRecord;
    };

    static QHash<QString, QVariant> valuesOf(const QSettings& settings)
    {
        QHash<QString, QVariant> values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    }

    QMutex m_mutex;
    /// By `fileOf`, the files that the writer has writes of to do.
    QHash<QString, File> m_files;
};

Snapshots& snapshots()
{
    static auto* const values = new Snapshots;
    return *values;
}

/// True where the file holds the value already. The file gives a plain value back as text, so that is compared as
/// text; a value that text cannot hold whole, such as a list, is compared as it stands.
bool isStored(const QSettings& settings, const QString& key, const QVariant& value)
{
    if (!settings.contains(key))
        return false;
    const QVariant stored = settings.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return stored.typeId() == QMetaType::QString ? stored.toString() == value.toString() : stored == value;
    default:
        return stored == value;
    }
}

/// The handler of failed writes, and the failures told so far. Never destroyed, as the writer.
struct Failures
{
    QMutex mutex;
    std::function<void(const SettingsWriter::Failure&)> handler;
    QSet<QString> told;
};

Failures& failures()
{
    static auto* const all = new Failures;
    return *all;
}

/// On the writer's thread.
void fail(const SettingsWriter::Failure& failure)
{
    Failures& all = failures();
    const QMutexLocker lock(&all.mutex);
    if (all.told.contains(failure.path + '\n' + failure.cause))
        return;
    all.told.insert(failure.path + '\n' + failure.cause);
    Log::error("Settings", QString("The settings file %1 cannot be %2: %3; it is left as it was")
                               .arg(failure.path, failure.unreadable ? "read" : "written", failure.cause));
    if (QCoreApplication* application = QCoreApplication::instance(); application && all.handler)
        QMetaObject::invokeMethod(
            application, [handler = all.handler, failure] { handler(failure); }, Qt::QueuedConnection);
}

/// Why the disk refused the file: Qt tells only that it could not save it.
QString savingProblem(const QString& path)
{
    constexpr qint64 spare = 4096;
    const QString problem = writeProblem(path, QFileInfo(path).size() + spare);
    return problem.isEmpty() ? QObject::tr("the system refused to save it") : problem;
}

/// The end's hold on the writer. The end gives up on a save that the disk holds past its wait, and the process may then
/// end while that save comes back, destroying the static objects of the program and of Qt that the rest of the write
/// would touch. So the writer touches them only in steps run here, and none once the end has given up: its thread
/// then sleeps until the process is gone. Never destroyed, as the writer.
class WriterEnd
{
public:
    /// Runs `step` unless the end has given up on the writer, and holds the end off until it returns; false if it has.
    bool run(const std::function<void()>& step)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_givenUp)
            return false;
        step();
        return true;
    }

    /// No step runs from now on. Waits for the one that runs now, unless the disk holds its read of the file.
    void giveUp()
    {
        m_givenUp = true;
        if (m_mutex.tryLock(int(stepLimit.count())))
            m_mutex.unlock();
    }

    bool hasGivenUp() const { return m_givenUp; }

    /// For the thread whose save came back after the end gave up on it.
    [[noreturn]] static void sleepForEver()
    {
        for (;;)
            pause();
    }

private:
    /// A step takes no time but that of a read of the file.
    static constexpr std::chrono::milliseconds stepLimit = std::chrono::milliseconds(50);

    QMutex m_mutex;
    std::atomic<bool> m_givenUp = false;
};

WriterEnd& writerEnd()
{
    static auto* const end = new WriterEnd;
    return *end;
}

/// The calls of other code into the writer. A thread that the end gave up on, such as one that waited for the disk
/// itself, may call once the application object has gone, as late as the exit's cleanup, after the static objects of
/// the program and of Qt that the call would touch are gone. So once the application object has gone and the writer
/// has had its end, a call does nothing: a change is not made, and a read gives the default. Never destroyed, as the
/// writer.
class Callers
{
public:
    /// Whether a call may go on; one that may calls `leave` when it is done.
    bool enter()
    {
        ++m_inside;
        if (!m_closed)
            return true;
        leave();
        return false;
    }

    void leave() { --m_inside; }

    /// No call goes on from now on. Waits for those that run now, unless the disk holds their read of the file.
    void close()
    {
        m_closed = true;
        constexpr auto poll = std::chrono::milliseconds(1);
        for (auto waited = std::chrono::milliseconds(0); m_inside > 0 && waited < stepLimit; waited += poll)
            std::this_thread::sleep_for(poll);
    }

private:
    /// A call takes no time but that of a read of the file.
    static constexpr std::chrono::milliseconds stepLimit = std::chrono::milliseconds(50);

    std::atomic<int> m_inside = 0;
    std::atomic<bool> m_closed = false;
};

Callers& callers()
{
    static Callers* const all = [] {
        auto* made = new Callers;
        // The settings need the application: what is still queued is written before it goes, or kept for the next
        // start, and nothing comes after that. The other routines of its end, which wait for their own work, may
        // still change the settings: the end comes again once they are done, as a routine added meanwhile runs after
        // them.
        qAddPostRoutine([] {
            SettingsWriter::finishAtEnd();
            qAddPostRoutine([] {
                SettingsWriter::finishAtEnd();
                callers().close();
            });
        });
        return made;
    }();
    return *all;
}

/// A call of other code, for as long as it runs: it goes on only if the writer has not had its end.
class Call
{
public:
    Call() : m_entered(callers().enter()) {}
    ~Call()
    {
        if (m_entered)
            callers().leave();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    explicit operator bool() const { return m_entered; }

private:
    const bool m_entered;
};

/// Makes the change in the settings, unsaved; false if the file holds it already. Writing an equal value would still
/// rewrite the file.
bool stage(QSettings& settings, const QString& key, const std::optional<QVariant>& value)
{
    if (value && !isStored(settings, key, *value))
        settings.setValue(key, *value);
    else if (!value && settings.contains(key))
        settings.remove(key);
    else
        return false;
    return true;
}

/// The settings of the file at `path` with the change made, to be saved; none where there is nothing to save, or the
/// file is to be left alone, which is told.
std::unique_ptr<QSettings> changed(const QString& application, const QString& path, const QString& key,
                                   const std::optional<QVariant>& value)
{
    // Checked before the file is read: a pipe in its place would hold the writer for ever.
    if (const QString problem = settingsFileProblem(path); !problem.isEmpty()) {
        fail({.path = path, .cause = problem, .unreadable = true});
        return nullptr;
    }
    std::unique_ptr<QSettings> settings = settingsOf(application);
    return stage(*settings, key, value) ? std::move(settings) : nullptr;
}

/// On the writer's thread. A write that the end gave up on is done by the next start, from the end's record.
void writeInTurn(const QString& application, const QString& key, const std::optional<QVariant>& value)
{
    QString path;
    std::unique_ptr<QSettings> settings;
    if (!writerEnd().run([&] {
            // Known while this write is to do.
            path = snapshots().fileName(application);
            settings = changed(application, path, key, value);
        }))
        return;
    // The one wait for the disk, on which the end may give up.
    if (settings)
        settings->sync();
    if (!writerEnd().run([&] {
            if (settings && settings->status() != QSettings::NoError)
                fail({.path = path, .cause = savingProblem(path)});
            settings.reset();
            snapshots().written(application);
        }))
        WriterEnd::sleepForEver();
}

void write(const QString& application, const QString& key, const std::optional<QVariant>& value)
{
    snapshots().change(application, key, value);
    writer().start([application, key, value] { writeInTurn(application, key, value); });
}

QString namesOf(const QList<SettingsChange>& changes)
{
    QStringList keys;
    for (const SettingsChange& change : changes)
        keys.append(change.key);
    keys.removeDuplicates();
    return keys.join(", ");
}

/// The files whose records have been looked for, by `fileOf`, with their applications. Never destroyed, as the
/// writer.
struct LookedFor
{
    QMutex mutex;
    QHash<QString, QString> applications;
};

LookedFor& lookedFor()
{
    static auto* const files = new LookedFor;
    return *files;
}

/// Once in a process, before the file of `application` is read or written: hands over the writes that the end of an
/// earlier run kept in its record, so that they are read at once and stored in their turn.
void takeUpUnsavedOf(const QString& application)
{
    LookedFor& files = lookedFor();
    const QMutexLocker lock(&files.mutex);
    if (files.applications.contains(fileOf(application)))
        return;
    files.applications.insert(fileOf(application), application);
    const QString record = UnsavedSettings::recordOf(readerOf(application).fileName());
    if (!QFileInfo::exists(record))
        return;
    if (const std::optional<QList<SettingsChange>> changes = UnsavedSettings::read(record)) {
        Log::warning("Settings", QString("Storing the settings that the last run could not store before its end: %1")
                                     .arg(namesOf(*changes)));
        for (const auto& [key, value] : *changes)
            write(application, key, value);
    } else {
        Log::error("Settings", QString("The record of the settings that the last run could not store before its end "
                                       "cannot be read, and they are lost: %1")
                                   .arg(record));
    }
    snapshots().removeOnceStored(application, record);
}

/// The window's thread, once it has shown its first window; null before.
std::atomic<QThread*> shownWindowsThread = nullptr;

/// Whether the calling thread is the window's once it has shown a window: it then makes no settings object of its own
/// and looks for no record, for the disk may hold both.
bool keptOffTheDisk()
{
    const QThread* const window = shownWindowsThread;
    return window && QThread::currentThread() == window;
}

class WindowFirstUses;
WindowFirstUses& windowFirstUses();

/// The first use of each file on the window's thread once it has shown a window. A thread of its own takes up what
/// the end of an earlier run kept, the first time in the process, and makes the settings that the window's thread
/// reads the file from, which it hands over to that thread; the window's thread waits for it `firstUseLimit` at most.
/// Until it is done, the file reads there as empty but for the changes made meanwhile, which are handed over in
/// their turn once it is, after those of the record. Window's thread only, but for the thread of a use, which shares
/// only its `Made`. Never destroyed, as the writer.
class WindowFirstUses
{
public:
    /// Whether the file is ready for the window's thread; begins its first use there if that has not begun.
    bool ready(const QString& application)
    {
        const QString name = fileOf(application);
        if (m_done.contains(name))
            return true;
        if (!m_underway.contains(name) && readerSlotOf(application) && isLookedFor(name)) {
            m_done.insert(name);
            return true;
        }
        if (!m_underway.contains(name))
            begin(application);
        return m_done.contains(name);
    }

    /// While the file is not ready.
    QVariant value(const QString& application, const QString& key, const QVariant& defaultValue) const
    {
        return m_underway.value(fileOf(application))->values.value(normalized(key), defaultValue);
    }

    /// While the file is not ready.
    QStringList children(const QString& application, const QString& group, Children kind) const
    {
        return childrenAmong(m_underway.value(fileOf(application))->values.keys(), normalized(group), kind);
    }

    /// While the file is not ready: the change waits for it.
    void change(const QString& application, const QString& key, const std::optional<QVariant>& value)
    {
        Use& use = *m_underway.value(fileOf(application));
        const QString setting = normalized(key);
        use.toDo.append({setting, value});
        apply(use.values, setting, value);
    }

    /// As the records of an earlier run's end are looked for again: each file is taken up anew at its next use.
    void forget() { m_done.clear(); }

    /// At the end: the changes that still wait for their file are lost with it, which is logged once; false if any
    /// are.
    bool tellLost()
    {
        bool none = true;
        for (const auto& use : std::as_const(m_underway)) {
            if (use->toDo.isEmpty())
                continue;
            none = false;
            Log::error("Settings", QString("The disk of the settings file of \"%1\" never answered, and these changes "
                                           "are lost: %2")
                                       .arg(use->application, namesOf(std::exchange(use->toDo, {}))));
        }
        return none;
    }

private:
    /// What the thread of a use hands over.
    struct Made
    {
        QMutex mutex;
        /// The settings to read from, moved to the window's thread; null if that has them already.
        QSettings* reader = nullptr;
        bool done = false;
        /// The window's thread waits no more: the thread hands the use over through the event loop.
        bool waitedOut = false;
    };

    struct Use
    {
        QString application;
        std::shared_ptr<Made> made = std::make_shared<Made>();
        /// The values set meanwhile, by key.
        QHash<QString, QVariant> values;
        /// The changes meanwhile, in their order.
        QList<SettingsChange> toDo;
    };

    /// Whether the earlier run's record of the file has been looked for; not known while another thread looks.
    static bool isLookedFor(const QString& name)
    {
        LookedFor& files = lookedFor();
        if (!files.mutex.tryLock())
            return false;
        const bool looked = files.applications.contains(name);
        files.mutex.unlock();
        return looked;
    }

    void begin(const QString& application)
    {
        auto use = std::make_shared<Use>();
        use->application = application;
        m_underway.insert(fileOf(application), use);
        const bool hasReader = readerSlotOf(application) != nullptr;
        QThread* const window = QThread::currentThread();
        const std::shared_ptr<Made> made = use->made;
        corvane::runWithin(
            [made, application, hasReader, window] {
                takeUpUnsavedOf(application);
                QSettings* reader = nullptr;
                if (!hasReader) {
                    // The settings that the take-up read the file with, or new ones, are the window's from now on.
                    reader = std::exchange(readerSlotOf(application), nullptr);
                    if (!reader)
                        reader = settingsOf(application).release();
                    reader->moveToThread(window);
                }
                const QMutexLocker lock(&made->mutex);
                made->reader = reader;
                made->done = true;
                if (made->waitedOut && QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [application] { windowFirstUses().finish(application); },
                        Qt::QueuedConnection);
            },
            SettingsWriter::firstUseLimit);
        {
            const QMutexLocker lock(&made->mutex);
            if (!made->done) {
                made->waitedOut = true;
                return;
            }
        }
        finish(application);
    }

    /// Once the thread of the use has done its part.
    void finish(const QString& application)
    {
        const std::shared_ptr<Use> use = m_underway.take(fileOf(application));
        if (!use)
            return;
        if (QSettings* reader = use->made->reader)
            readerSlotOf(application) = reader;
        m_done.insert(fileOf(application));
        for (const auto& [key, value] : std::as_const(use->toDo))
            write(application, key, value);
    }

    /// By `fileOf`, the files ready for the window's thread, and those whose first use is under way.
    QSet<QString> m_done;
    QHash<QString, std::shared_ptr<Use>> m_underway;
};

WindowFirstUses& windowFirstUses()
{
    static auto* const uses = new WindowFirstUses;
    return *uses;
}

/// Readies the file of `application` for a call on the calling thread; false where the window's thread has to do
/// without it for now (`WindowFirstUses`).
bool openFor(const QString& application)
{
    if (keptOffTheDisk())
        return windowFirstUses().ready(application);
    takeUpUnsavedOf(application);
    return true;
}

/// Writes the records of the writes not done, on a thread of its own, and waits for them for what remains of the end's
/// deadline: the disk that held the writes may hold their records too. A record that is not written by then is lost,
/// and so is any that a later end would write while the disk holds one: that is logged.
void keepForTheNextStart(const QList<std::pair<QString, QList<SettingsChange>>>& files)
{
    // Set while a thread writes records: a later end does not wait for the disk again.
    static std::atomic<bool> recordsHeld = false;
    // What the records hold already: a later end with no further writes leaves them whole, instead of writing them
    // again and perhaps not to the end. The end runs on one thread.
    static QList<std::pair<QString, QList<SettingsChange>>> kept;
    if (files.isEmpty() || files == kept)
        return;
    if (recordsHeld) {
        Log::error("Settings", "The disk did not take the settings, nor the record of them for the next start, which "
                               "are lost");
        return;
    }
    recordsHeld = true;
    kept = files;
    const bool written = corvane::runWithin(
        [files] {
            for (const auto& [fileName, changes] : files)
                UnsavedSettings::write(UnsavedSettings::recordOf(fileName), changes);
            recordsHeld = false;
        },
        EndDeadline::remainingOfTheLast(SettingsWriter::endLimit));
    if (!written)
        Log::error("Settings", "The disk took neither the settings nor the record of them for the next start in time, "
                               "and they are lost");
}

} // namespace

void SettingsWriter::setFailureHandler(std::function<void(const Failure&)> handler)
{
    Failures& all = failures();
    const QMutexLocker lock(&all.mutex);
    all.handler = std::move(handler);
}

void SettingsWriter::setValue(const QString& key, const QVariant& value, const QString& application)
{
    const Call call;
    if (!call)
        return;
    if (openFor(application))
        write(application, key, value);
    else
        windowFirstUses().change(application, key, value);
}

void SettingsWriter::remove(const QString& key, const QString& application)
{
    const Call call;
    if (!call)
        return;
    if (openFor(application))
        write(application, key, std::nullopt);
    else
        windowFirstUses().change(application, key, std::nullopt);
}

QVariant SettingsWriter::value(const QString& key, const QVariant& defaultValue, const QString& application)
{
    const Call call;
    if (!call)
        return defaultValue;
    if (!openFor(application))
        return windowFirstUses().value(application, key, defaultValue);
    return snapshots().value(application, key, defaultValue);
}

QStringList SettingsWriter::childKeys(const QString& group, const QString& application)
{
    const Call call;
    if (!call)
        return {};
    if (!openFor(application))
        return windowFirstUses().children(application, group, Children::Keys);
    return snapshots().children(application, group, Children::Keys);
}

QStringList SettingsWriter::childGroups(const QString& group, const QString& application)
{
    const Call call;
    if (!call)
        return {};
    if (!openFor(application))
        return windowFirstUses().children(application, group, Children::Groups);
    return snapshots().children(application, group, Children::Groups);
}

QString SettingsWriter::fileName(const QString& application)
{
    const Call call;
    if (!call || (keptOffTheDisk() && !windowFirstUses().ready(application)))
        return {};
    return snapshots().fileName(application);
}

void SettingsWriter::keepFilesWhereTheyAre()
{
    const Call call;
    if (!call || (keptOffTheDisk() && !windowFirstUses().ready({})))
        return;
    const QString folder = QFileInfo(snapshots().fileName({})).path();
    KeptFolder& kept = keptFolder();
    const QMutexLocker lock(&kept.mutex);
    kept.path = folder;
}

void SettingsWriter::windowShown()
{
    shownWindowsThread = QThread::currentThread();
}

void SettingsWriter::takeUpUnsaved()
{
    const Call call;
    if (!call)
        return;
    LookedFor& files = lookedFor();
    const QStringList applications = [&] {
        const QMutexLocker lock(&files.mutex);
        return std::exchange(files.applications, {}).values();
    }();
    if (keptOffTheDisk()) {
        windowFirstUses().forget();
        return;
    }
    for (const QString& application : applications)
        takeUpUnsavedOf(application);
}

bool SettingsWriter::finishAtEnd()
{
    // Set once a wait has run out: the disk does not answer, and a later end does not wait for it again.
    static std::atomic<bool> diskHeld = false;
    const bool noneLost = !keptOffTheDisk() || windowFirstUses().tellLost();
    // The record of what is not stored by then has the last share of the deadline, which this wait leaves it.
    if (!diskHeld && writer().waitForDone(int(EndDeadline::remaining(endLimit).count())))
        return noneLost;
    diskHeld = true;
    writerEnd().giveUp();
    writer().clear();
    keepForTheNextStart(snapshots().toDo());
    return false;
}

void SettingsWriter::waitForWrites()
{
    // Those that the end gave up on are kept for the next start, and one of them may never end.
    if (const Call call; call && !writerEnd().hasGivenUp())
        writer().waitForDone();
}

} // namespace Base
