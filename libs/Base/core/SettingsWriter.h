#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>

namespace Base {

/// Writes values to the application's settings on a thread of its own, in the order given. Each write rewrites the
/// whole settings file and waits for the disk, which the window's thread must not wait for; a value equal to the
/// stored one is not written at all. Any thread may call it.
///
/// What is queued when the application object goes is written first, for what remains of the end's deadline and
/// `endLimit` at most, less the share kept for the record (`finishAtEnd`, `EndDeadline`): a disk that has stopped
/// answering must not keep the program from ending. The writes not done by then are kept in a record beside their file
/// (`UnsavedSettings`), which is written without waiting for the disk, in that share, however long the end's other
/// waits took before; the next start takes them up before it reads or writes that file: it reads them at once and
/// stores them in their turn. So nothing changed is lost, and nothing needs telling, unless the record itself is lost,
/// as in a power cut at that very end: that is logged. A save that the disk lets go once the end has given up on it,
/// perhaps while the process destroys its static objects, touches nothing more: its thread sleeps until the process
/// has gone. So does a call that comes once the application object has gone and the writer has had its end, as from
/// a thread of another store that the end gave up on: a change is not made, and a read gives the default.
///
/// Before each write the file is checked as at start (`settingsFileProblem`): one that no longer reads as settings,
/// changed under the program, is left as it is, for Qt would write over it what it made of it. A write that leaves the
/// file as it was, for that or because the disk refused it, is logged once for each file and cause, and told to the
/// failure handler.
///
/// `application` names the settings file of another application of the organization, such as one that all of its
/// programs share; empty, the default, is the program's own file.
class SettingsWriter
{
public:
    /// A write that left its file as it was.
    struct Failure
    {
        QString path;
        /// Finishes the sentence "The file … cannot be read:" where `unreadable`, else "… cannot be written:".
        QString cause;
        /// The file does not read as settings, and is left alone.
        bool unreadable = false;
    };

    /// Called on the thread of the application object with the first failure of each file and cause in a run.
    /// Replaces the one before; none is the default.
    static void setFailureHandler(std::function<void(const Failure&)> handler);
    /// Sets the value once the writes handed over before it are done.
    static void setValue(const QString& key, const QVariant& value, const QString& application = {});
    /// Removes the key, in its turn among the writes.
    static void remove(const QString& key, const QString& application = {});
    /// The value as the writes handed over so far leave it, without waiting for them, nor for the writer's save of the
    /// file. While the writer has writes of the file to do, values set straight into the file's settings meanwhile are
    /// not seen here.
    static QVariant value(const QString& key, const QVariant& defaultValue = {}, const QString& application = {});
    /// The keys right inside the group, as `value` sees them; an empty group is the file's top.
    static QStringList childKeys(const QString& group, const QString& application = {});
    /// The groups right inside the group, as `value` sees them.
    static QStringList childGroups(const QString& group, const QString& application = {});
    /// The path of the settings file, for the log.
    static QString fileName(const QString& application = {});
    /// Names the files from now on by the folder that the program's own file is in now, as Qt names it for its native
    /// format: so that a later move of that format's folder, such as for Qt's file dialog, leaves them where they are.
    /// Reads the program's file, if nothing has read it yet.
    static void keepFilesWhereTheyAre();
    /// Called by the dialog host as the window's thread, the application object's, shows its first window: from then
    /// on that thread makes no settings object of its own and looks for no record, as the first use of a file there
    /// would, for the disk may hold both. A thread of its own does that for it, waited for `firstUseLimit` at most;
    /// until it has, the file reads there as empty but for the changes made meanwhile, which are handed over in their
    /// turn once it has. A change that the disk holds so until the end is lost, and logged.
    static void windowShown();
    /// Looks again for the writes that the end of an earlier run kept, as the first use of each file does: for a
    /// start that read the settings while the copy before it was still ending, once that has ended.
    static void takeUpUnsaved();
    /// Waits for the writes handed over so far for what remains of the end's deadline, `endLimit` at most, and keeps
    /// those not done by then for the next start; false if it kept any. The application object calls it as it goes,
    /// before a later start may run, and the end of the application again, for the writes handed over since: a wait
    /// that ran out is not waited again.
    static bool finishAtEnd();
    /// Returns once every write handed over so far is done: before a value is read that a write may still change. Once
    /// the end has given up on the writes, at once.
    static void waitForWrites();

    static constexpr std::chrono::milliseconds endLimit = std::chrono::seconds(2);
    /// How long the window's thread waits for the first use of a file once it has shown a window, as the start waits
    /// for its look at the settings file.
    static constexpr std::chrono::milliseconds firstUseLimit{500};
};

} // namespace Base
