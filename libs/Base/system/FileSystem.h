#pragma once

#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace Base {

/// Folders, file names and file operations, for QML and the libraries. Nothing throws: a failure is false or
/// an empty result. `show` and `open` belong to the GUI thread; the rest runs on any.
class FileSystem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Location
    {
        ResourcesLocation ///< "Resources" beside the executable.
    };
    Q_ENUM(Location)

    /// How long the making of a folder may take: a disk that has not made it by then is taken for one that does not
    /// answer, as a share that has stopped answering, and the folder for one that cannot be made for the rest of the
    /// run. The window's thread asks for its folders as the program starts.
    static constexpr std::chrono::milliseconds makeFolderLimit = std::chrono::milliseconds(500);

    /// A standard folder; if `isWritable`, a folder inside it that is named after the application. With
    /// `makeDirectory`, empty if it cannot be made within `makeFolderLimit`, the standard folder first, and the one
    /// inside it only once that has answered; once made, it is taken to be there.
    Q_INVOKABLE static QString location(QStandardPaths::StandardLocation location, bool isWritable = false,
                                        bool makeDirectory = false);
    /// Whether the folder `path` is there, made within `makeFolderLimit` if need be; each folder is asked about once a
    /// run.
    static bool madeInTime(const QString& path);
    /// A folder that ships with the program. In place of one that is missing comes its parent.
    Q_INVOKABLE static QString customLocation(Base::FileSystem::Location location,
                                              const QString& subDirectory = QString());

    /// A path in `directory` for the name, cleaned and shortened to the limits. It may exist.
    Q_INVOKABLE static QString generateFilePath(const QString& directory, const QString& filename,
                                                const QString& ext = QString());
    /// The same, numbered if need be so that it does not exist. No name gives a random one.
    Q_INVOKABLE static QString generateUniqueFilePath(const QString& directory, const QString& filename = QString(),
                                                      const QString& ext = QString());
    /// A random ".part" name beside `path`.
    Q_INVOKABLE static QString generatePartFilePath(const QString& path);
    /// `filePath`, its last name shortened as far as needed, followed by the whole of `protectedTail`.
    Q_INVOKABLE static QString cropFileNameToOsLimits(const QString& filePath, const QString& protectedTail);
    Q_INVOKABLE static QString cropBaseName(const QString& basename, int extraSymbols);
    Q_INVOKABLE static QString filterInvalidSymbols(const QString& name, bool directory = false);
    /// Without a trailing " (2)".
    Q_INVOKABLE static QString trimFileNameIndex(const QString& fileName);
    /// By how many bytes the longest of the names would exceed `maxPathLength()` in that folder.
    Q_INVOKABLE static int countExtraSymbols(const QString& directoryPath, const QStringList& fileNames);
    /// A folder name that the user typed, cleaned and shortened so that it can be created.
    Q_INVOKABLE static QString validateDirBaseName(const QString& dirName);

    /// Both in bytes of UTF-8.
    Q_INVOKABLE static int maxPathLength();
    Q_INVOKABLE static int maxNameLength();
    Q_INVOKABLE static int maxSelectablePathLength();
    Q_INVOKABLE static int recommendedMaxPathLength();

    Q_INVOKABLE static bool exists(const QString& path);
    /// Copies a file, a symbolic link as it reads, or a folder, and stops at the first failure. Each file is
    /// replaced in one step, even a running program, and keeps its old content if that fails.
    Q_INVOKABLE static bool copy(const QString& source, const QString& target, bool overwrite = false,
                                 bool recursive = true);
    /// Never follows a symbolic link: only the link goes.
    Q_INVOKABLE static bool remove(const QString& path, bool contentOnly = false, bool recursive = true);
    Q_INVOKABLE static QStringList readLines(const QString& filePath);
    /// The lines run together, without their line breaks.
    Q_INVOKABLE static QString readText(const QString& filePath);
    Q_INVOKABLE static bool writeToFile(const QString& filePath, const QString& text);

    /// Opens a folder, or selects a file, in the file manager. Where nothing shows it, or the desktop is slow to,
    /// `FolderShows` tells the window.
    Q_INVOKABLE static void show(const QString& path);
    /// The same, and then tells on the main thread whether the desktop could; `late` first where the desktop's opener
    /// has not answered in a while, as a stuck one never does. The path is looked at off the window's thread first.
    static void show(const QString& path, std::function<void(bool shown)> done, std::function<void()> late = {});
    /// Opens a file with its usual program.
    Q_INVOKABLE static void open(const QString& path);
    /// The same, and then tells on the main thread whether a program could open it; `late` first as for `show`.
    static void open(const QString& path, std::function<void(bool opened)> done, std::function<void()> late = {});

    /// An absolute, clean form for comparing paths.
    static QString normalizePath(const QString& path);
    /// In Unicode normalization form KD.
    static QString fullyDecomposed(const QString& text);

    /// Keeps every file and folder that the process makes from then on, and its child processes, from being
    /// writable by the group or by others, whatever umask the program was started with: the umask gains 022 and
    /// keeps what else it takes away. Files are then at most 0644 and folders 0755. `main` calls it first, before any
    /// thread runs, since the umask belongs to the whole process.
    static void limitCreatedModes();
    /// Makes the folder `path`, and those above it, and gives it the mode 0700, also where it was there already.
    /// False, with a line in the log that names it, where it cannot be made, is a link or belongs to another user.
    static bool makePrivateFolder(const QString& path);
    /// Whether `path` is a folder, not a link, of this user's own, that neither the group nor others can reach.
    static bool isPrivateFolder(const QString& path);
    /// Why the program cannot make files in `folder`, or, where it is not there yet, in the nearest folder above it
    /// in which it would be made, as the system words it in lower case, such as "read-only file system"; empty
    /// where it can.
    static QString whyNotWritable(const QString& folder);
    /// Why the program cannot both read and write the file, as the system words it in lower case, such as "permission
    /// denied"; empty where it can.
    static QString whyNotReadableAndWritable(const QString& file);
};

} // namespace Base
