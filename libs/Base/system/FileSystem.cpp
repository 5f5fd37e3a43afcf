#include <Base/system/FileSystem.h>

#include <Base/core/BlockingWork.h>

#include <Base/log/Log.h>
#include <Base/system/FolderShows.h>
#include <Platform/FileManager.h>
#include <Platform/FileOpener.h>
#include <corvane/runtime/WorkWithin.h>
#include <corvane/utils/Filesystem.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace Base {
namespace {

namespace names = corvane::filesystem;

/// True for a dangling link too.
bool isEntry(const QFileInfo& entry)
{
    return entry.exists() || entry.isSymLink();
}

bool isRealFolder(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink();
}

/// With a separator at its end, the path of a link stands for the folder that it points to.
QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

/// How a request to show or open a path is named in the log.
struct Opener
{
    const char* where;
    const char* verb;
    const char* refusal;
};

constexpr Opener Showing{"FileSystem::show", "show", "No file manager shows it"};
constexpr Opener Opening{"FileSystem::open", "open", "No program opens it"};

/// What a request to show or open a path learns of it first, off the window's thread: a disk that hangs must not hold
/// the window up.
struct Look
{
    bool there = false;
    bool folder = false;
    QString canonical;
    QString absolute;
};

/// Looks at `path` as blocking work, and then runs `next` with what it found on the main thread, unless the end has
/// given the look up; a path that is not there is logged as `opener`'s failure, and not passed on.
void lookThenOnTheMainThread(const Opener& opener, const QString& path, std::function<void(const Look&)> next)
{
    BlockingWork::run([path] {
        const QFileInfo info(path);
        return Look{.there = FileSystem::exists(path),
                    .folder = info.isDir(),
                    .canonical = info.canonicalFilePath(),
                    .absolute = info.absoluteFilePath()};
    }).then(qApp, [opener, path, next = std::move(next)](const Look& look) {
        if (!look.there)
            Log::error(opener.where, QString("Failed to %1 '%2'. File doesn't exist").arg(opener.verb, path));
        next(look);
    });
}

/// The desktop's answer, with a refusal logged before the caller hears of it.
std::function<void(bool)> loggingRefusal(const Opener& opener, const QString& path, std::function<void(bool)> done)
{
    return [opener, path, done = std::move(done)](bool succeeded) {
        if (!succeeded)
            Log::error(opener.where, QString("Failed to %1 '%2'. %3").arg(opener.verb, path, opener.refusal));
        done(succeeded);
    };
}

/// Opens `path`, which `look` found there, with the desktop's program for it.
void openLooked(const QString& path, const Look& look, const std::function<void(bool)>& done,
                const std::function<void()>& late)
{
    ::Platform::openFile(look.absolute, loggingRefusal(Opening, path, done), late);
}

QStringList entryNames(const QDir& folder, bool withFolders)
{
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return folder.entryList(withFolders ? files | QDir::Dirs : files, QDir::Unsorted);
}

/// Whether replacing the entry `target` would destroy `source` or what it points to.
bool isSameFile(const QString& source, const QString& target)
{
    struct stat replaced, original;
    const auto isReplaced = [&] { return original.st_dev == replaced.st_dev && original.st_ino == replaced.st_ino; };
    const QByteArray sourcePath = QFile::encodeName(source);
    return lstat(QFile::encodeName(target), &replaced) == 0 &&
           ((lstat(sourcePath, &original) == 0 && isReplaced()) || (stat(sourcePath, &original) == 0 && isReplaced()));
}

bool isInside(const QString& path, const QString& folder)
{
    std::error_code error;
    const auto way = std::filesystem::relative(path.toStdString(), folder.toStdString(), error);
    return !way.empty() && *way.begin() != "..";
}

/// Fails if `target` exists.
bool copyToNewFile(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isSymLink())
        return QFile::copy(source, target);

    // Qt reads a link as an absolute path, which would make the copy point back into the source's folder.
    std::error_code error;
    std::filesystem::copy_symlink(source.toStdString(), target.toStdString(), error);
    return !error;
}

bool replaceFile(const QString& source, const QString& target)
{
    if (isSameFile(source, target))
        return false;

    const QString sibling =
        QFileInfo(target).dir().filePath(QString::fromStdString(names::generateUniquePath(".part")));
    if (!copyToNewFile(source, sibling))
        return false;
    if (std::rename(QFile::encodeName(sibling), QFile::encodeName(target)) == 0)
        return true;
    QFile::remove(sibling);
    return false;
}

bool copyFolder(const QDir& source, const QString& target, bool overwrite, bool recursive)
{
    if ((recursive && isInside(target, source.path())) || !QDir().mkpath(target))
        return false;
    return std::ranges::all_of(entryNames(source, recursive), [&](const QString& name) {
        return FileSystem::copy(source.filePath(name), QDir(target).filePath(name), overwrite, recursive);
    });
}

/// Why `access` refuses the file the `mode`, as the system words it in lower case; empty where it grants it.
QString accessProblem(const char* path, int mode)
{
    if (::access(path, mode) == 0)
        return {};
    const QString cause = QString::fromStdString(std::generic_category().message(errno));
    return cause.isEmpty() ? cause : cause.front().toLower() + cause.mid(1);
}

} // namespace

// The answer stays, so that a disk that did not answer in time is not waited for again.
bool FileSystem::madeInTime(const QString& path)
{
    static std::mutex mutex;
    static std::map<QString, bool> answers;
    if (const std::lock_guard lock(mutex); answers.contains(path))
        return answers[path];
    // The making thread may outlive this call, and keeps its own answer.
    const auto made = std::make_shared<std::atomic<bool>>(false);
    const bool answered =
        corvane::runWithin([path, made] { *made = QDir().mkpath(path); }, FileSystem::makeFolderLimit);
    // The log may not be there yet: each caller tells of a folder that cannot be made.
    const std::lock_guard lock(mutex);
    return answers[path] = answered && *made;
}

QString FileSystem::location(QStandardPaths::StandardLocation location, bool isWritable, bool makeDirectory)
{
    const QString standard =
        isWritable ? QStandardPaths::writableLocation(location) : QStandardPaths::standardLocations(location).value(0);
    if (standard.isEmpty())
        return {};
    const QString path = isWritable ? QDir(standard).absoluteFilePath(QCoreApplication::applicationName()) : standard;
    // The standard folder first, which the program also asks for by itself: on a share that has stopped answering, the
    // start then waits for the share once, and not again for the folder inside it.
    return !makeDirectory || (madeInTime(standard) && madeInTime(path)) ? path : QString();
}

QString FileSystem::customLocation(Location location, const QString& subDirectory)
{
    if (location != ResourcesLocation)
        return {};

    QDir folder(QCoreApplication::applicationDirPath());
    folder.cd("Resources");
    if (!subDirectory.isEmpty())
        folder.cd(subDirectory);
    return folder.absolutePath();
}

QString FileSystem::generateFilePath(const QString& directory, const QString& filename, const QString& ext)
{
    const QString tail = ext.isEmpty() || ext.startsWith('.') ? ext : '.' + ext;
    const QString folder = QDir(directory).absolutePath();
    return cropFileNameToOsLimits(folder + (folder.endsWith('/') ? "" : "/") + filterInvalidSymbols(filename), tail);
}

QString FileSystem::generateUniqueFilePath(const QString& directory, const QString& filename, const QString& ext)
{
    return QString::fromStdString(
        names::generateFilePath(directory.toStdString(), filename.toStdString(), ext.toStdString()));
}

QString FileSystem::generatePartFilePath(const QString& path)
{
    const QString partPath = QString::fromStdString(names::generatePartFilePath(path.toStdString()));
    if (partPath.isEmpty()) {
        Log::error("FileSystem::generatePartFilePath",
                   QString("Failed to generate part file path for '%1'. Path too long.").arg(path));
    }
    return partPath;
}

QString FileSystem::cropFileNameToOsLimits(const QString& filePath, const QString& protectedTail)
{
    return QString::fromStdString(names::cropFileName(filePath.toStdString(), protectedTail.toStdString()));
}

QString FileSystem::cropBaseName(const QString& basename, int extraSymbols)
{
    return QString::fromStdString(names::cropBaseName(basename.toStdString(), extraSymbols));
}

QString FileSystem::filterInvalidSymbols(const QString& name, bool directory)
{
    return QString::fromStdString(names::filterInvalidSymbols(name.toStdString(), directory));
}

QString FileSystem::trimFileNameIndex(const QString& fileName)
{
    return QString::fromStdString(names::trimFileNameIndex(fileName.toStdString()));
}

int FileSystem::countExtraSymbols(const QString& directoryPath, const QStringList& fileNames)
{
    qsizetype extra = 0;
    for (const QString& name : fileNames)
        extra = std::max(extra, QDir(directoryPath).absoluteFilePath(name).toUtf8().size() - maxPathLength());
    return static_cast<int>(extra);
}

QString FileSystem::validateDirBaseName(const QString& dirName)
{
    const QString name = filterInvalidSymbols(dirName, true);
    // The cut counts characters and the limit bytes, so cut deeper until it fits.
    auto cut = std::max(static_cast<int>(name.size()) - maxNameLength(), 0);
    while (cropBaseName(name, cut).toUtf8().size() > maxNameLength())
        ++cut;
    return cropBaseName(name, cut);
}

int FileSystem::maxPathLength()
{
    return names::maxPathLength();
}

int FileSystem::maxNameLength()
{
    return names::maxFileNameLength();
}

int FileSystem::maxSelectablePathLength()
{
    return names::maxSelectablePathLength();
}

int FileSystem::recommendedMaxPathLength()
{
    return names::recommendedMaxPathLength();
}

bool FileSystem::exists(const QString& path)
{
    return names::exists(path.toStdString());
}

bool FileSystem::copy(const QString& source, const QString& target, bool overwrite, bool recursive)
{
    const QFileInfo entry(source);
    if (!isEntry(entry)) {
        Log::error("FileSystem::copy", QString("Failed to copy '%1'. File doesn't exist").arg(source));
        return false;
    }
    if (isRealFolder(entry))
        return copyFolder(source, target, overwrite, recursive);
    return overwrite ? replaceFile(source, target) : copyToNewFile(source, target);
}

bool FileSystem::remove(const QString& path, bool contentOnly, bool recursive)
{
    const QFileInfo entry(withoutTrailingSeparators(path));
    if (!isEntry(entry)) {
        Log::error("FileSystem::remove", QString("Failed to remove '%1'. File doesn't exist").arg(path));
        return false;
    }
    if (!isRealFolder(entry))
        return QFile::remove(entry.filePath());

    QDir folder(path);
    if (recursive && !contentOnly)
        return folder.removeRecursively();

    const bool emptied = std::ranges::all_of(entryNames(folder, recursive), [&](const QString& name) {
        return remove(folder.filePath(name), false, recursive);
    });
    return emptied && (contentOnly || QDir().rmdir(path));
}

QStringList FileSystem::readLines(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error("FileSystem::readLines", QString("Failed to read from '%1'.").arg(filePath));
        return {};
    }

    QStringList lines;
    QTextStream text(&file);
    for (QString line; text.readLineInto(&line);)
        lines.append(line);
    return lines;
}

QString FileSystem::readText(const QString& filePath)
{
    return readLines(filePath).join(QString());
}

bool FileSystem::writeToFile(const QString& filePath, const QString& text)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Log::error("FileSystem::writeToFile", QString("Failed to open '%1'.").arg(filePath));
        return false;
    }

    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    Log::error("FileSystem::writeToFile", QString("Failed to write to '%1'. %2").arg(filePath, file.errorString()));
    return false;
}

void FileSystem::show(const QString& path)
{
    // Gone only as the application ends, when nobody would read a message.
    if (FolderShows* const shows = FolderShows::instance())
        return shows->show(path);
    show(path, [](bool) {});
}

void FileSystem::show(const QString& path, std::function<void(bool shown)> done, std::function<void()> late)
{
    lookThenOnTheMainThread(Showing, path, [path, done = std::move(done), late = std::move(late)](const Look& look) {
        if (!look.there)
            return done(false);
        if (look.folder)
            return openLooked(path, look, done, late);
        ::Platform::showInFolder(look.canonical, loggingRefusal(Showing, path, done), late);
    });
}

void FileSystem::open(const QString& path)
{
    open(path, [](bool) {});
}

void FileSystem::open(const QString& path, std::function<void(bool opened)> done, std::function<void()> late)
{
    lookThenOnTheMainThread(Opening, path, [path, done = std::move(done), late = std::move(late)](const Look& look) {
        if (!look.there)
            return done(false);
        openLooked(path, look, done, late);
    });
}

QString FileSystem::normalizePath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString FileSystem::fullyDecomposed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KD);
}

void FileSystem::limitCreatedModes()
{
    constexpr mode_t groupAndOthersWrite = S_IWGRP | S_IWOTH;
    const mode_t started = ::umask(0);
    ::umask(started | groupAndOthersWrite);
}

bool FileSystem::makePrivateFolder(const QString& path)
{
    constexpr mode_t privateFolderMode = S_IRWXU;
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(name.constData(), privateFolderMode) != 0 && errno != EEXIST) {
        Log::error("FileSystem", QString("Can't make the folder %1: %2").arg(path, std::strerror(errno)));
        return false;
    }
    // Opened without following a link, so that the folder that is checked is the one whose mode is set.
    const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status = {};
    const bool own = folder >= 0 && ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid();
    const bool set = own && ::fchmod(folder, privateFolderMode) == 0;
    if (folder >= 0)
        ::close(folder);
    if (!set)
        Log::error("FileSystem", QString("Refused the folder %1: it is a link, or not this user's own").arg(path));
    return set;
}

bool FileSystem::isPrivateFolder(const QString& path)
{
    struct stat status = {};
    constexpr mode_t groupAndOthers = S_IRWXG | S_IRWXO;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & groupAndOthers) == 0;
}

QString FileSystem::whyNotWritable(const QString& folder)
{
    std::filesystem::path place = QFile::encodeName(folder).toStdString();
    std::error_code error;
    while (!std::filesystem::exists(place, error) && place.has_relative_path())
        place = place.parent_path();
    return accessProblem(place.c_str(), W_OK | X_OK);
}

QString FileSystem::whyNotReadableAndWritable(const QString& file)
{
    return accessProblem(QFile::encodeName(file).constData(), R_OK | W_OK);
}

} // namespace Base
