#include <Base/core/ApplicationDatabase.h>

#include <Base/core/EndDeadline.h>
#include <Base/log/Log.h>
#include <corvane/sqlite/Connection.h>
#include <corvane/sqlite/Metadata.h>
#include <corvane/sqlite/Statement.h>
#include <corvane/utils/Filesystem.h>

#include <algorithm>
#include <filesystem>

#include <QCoreApplication>
#include <QThreadPool>

#include <system_error>

namespace Base {
namespace {

namespace sqlite = corvane::sqlite;

/// One thread, so that the files close in turn. Never destroyed: a thread that waits for the disk cannot be joined.
QThreadPool& closer()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        if (QCoreApplication::instance())
            qAddPostRoutine(
                [] { ApplicationDatabase::waitForClosing(EndDeadline::remaining(ApplicationDatabase::closingLimit)); });
        return threads;
    }();
    return *pool;
}

/// True on the closer's thread, whose own work comes after the closes before it.
thread_local bool inTurn = false;

void startInTurn(std::function<void()> work)
{
    closer().start([work = std::move(work)] {
        inTurn = true;
        work();
    });
}

/// A file that is still open here cannot be opened again: the connection holds it locked.
/// `path` itself, unless it or a file that SQLite keeps beside it is a link that leads out of its folder: writes
/// would go through it, wherever it points.
const std::string& withoutLinkOut(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        if (corvane::filesystem::isLinkLeadingOut(file))
            throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                    "The application database is not written through a link that leads out of its "
                                    "folder: " +
                                        file);
    }
    return path;
}

std::shared_ptr<sqlite::Connection> openOnceClosed(const std::string& path)
{
    if (!inTurn)
        closer().waitForDone();
    return sqlite::Connection::open(path, sqlite::ReadWrite | sqlite::Create);
}

/// Whether the database holds tables, none of them one of `ownTables`. Reads only.
bool isForeign(sqlite::Connection& connection, std::initializer_list<std::string_view> ownTables)
{
    sqlite::Lock lock(connection);
    const auto tables = connection.statement(lock, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    const bool empty = tables->reader(lock)->read<int>(lock) == 0;
    return !empty && std::ranges::none_of(ownTables, [&](std::string_view table) {
        return connection.has_table(lock, std::string(table));
    });
}

} // namespace

ApplicationDatabase::ApplicationDatabase(const std::string& path, std::initializer_list<std::string_view> ownTables)
    : m_connection(openOnceClosed(withoutLinkOut(path)))
{
    // SQLite opens a file that it may not write read-only, without a word; every later write would fail.
    if (sqlite::Lock lock(*m_connection); m_connection->is_readonly(lock))
        throw std::system_error(std::make_error_code(std::errc::read_only_file_system),
                                "The application database cannot be written: " + path);
    constexpr int allProblems = -1;
    if (std::string report; !m_connection->quick_integrity_check(report, allProblems))
        throw AppDbCreationError(report);
    if (isForeign(*m_connection, ownTables))
        throw AppDbForeignError("The file holds another program's tables: " + path);

    m_connection->execute("PRAGMA locking_mode = EXCLUSIVE");
    m_connection->execute("PRAGMA synchronous = NORMAL");
    m_connection->execute("PRAGMA journal_mode = WAL");
    m_connection->execute("PRAGMA temp_store = MEMORY");
}

ApplicationDatabase::~ApplicationDatabase()
{
    startInTurn([connection = std::move(m_connection)] {
        try {
            connection->close();
        } catch (const std::exception& error) {
            // A store still holds a statement; the file closes with the last reference to the connection.
            Log::warning("ApplicationDatabase", error.what());
        }
    });
}

void ApplicationDatabase::runInTurn(std::function<void()> work)
{
    startInTurn(std::move(work));
}

bool ApplicationDatabase::waitForClosing(std::chrono::milliseconds limit)
{
    return closer().waitForDone(int(limit.count()));
}

std::string ApplicationDatabase::metaValue(const std::string& name) const
{
    return m_connection->metadata()->get<std::string>(name, {});
}

void ApplicationDatabase::setMetaValue(const std::string& name, const std::string& value)
{
    m_connection->metadata()->set(name, value);
}

} // namespace Base
