#include <corvane/sqlite/Connection.h>
#include <corvane/sqlite/Metadata.h>

#include <support/Files.h>
#include <support/Process.h>

#include <boost/uuid/string_generator.hpp>

#include <thread>

using namespace corvane::sqlite;
using namespace std::string_literals;
using namespace testing;

namespace {

constexpr int kError = 1;
constexpr int kBusy = 5;
constexpr int kCannotOpen = 14;
constexpr int kConstraint = 19;
constexpr int kMisuse = 21;
constexpr int kRange = 25;

template <typename Info>
auto Carries(const typename Info::value_type& expected)
{
    return ResultOf([](const boost::exception& error) { return boost::get_error_info<Info>(error); },
                    Pointee(expected));
}

auto FailsWithCode(int code, auto... details)
{
    return Throws<sqlite_error>(AllOf(Carries<errinfo_sqlite_code>(code), details...));
}

auto Refuses(const char* message)
{
    return ThrowsMessage<std::runtime_error>(StrEq(message));
}

enum class Kind
{
    Photo = 7,
};

struct Item
{
    boost::uuids::uuid id;
    std::string text;
    std::int64_t size;
    bool seen;
    Kind kind;
    std::optional<boost::uuids::uuid> parent;
    std::optional<std::string> note;
    std::optional<bool> hidden;
    double rate;

    bool operator==(const Item&) const = default;
};

const boost::uuids::uuid kId = boost::uuids::string_generator()("00112233-4455-6677-8899-aabbccddeeff");

class Sqlite : public Test
{
protected:
    Sqlite() { db->execute("CREATE TABLE t (v UNIQUE)"); }

    /// What another process finds in the file.
    std::string tool(const std::string& sql) const { return support::run({"sqlite3", file, sql}); }
    std::string stored() const { return tool("SELECT group_concat(v) FROM t"); }
    void insert(int value) { db->execute("INSERT INTO t VALUES (" + std::to_string(value) + ")"); }

    const std::filesystem::path folder = support::makeTemporaryFolder();
    const std::string file = folder / "médias 😀.db";
    std::shared_ptr<Connection> db = Connection::open(file, ReadWrite | Create);
};

TEST_F(Sqlite, RecordsReachTheFileWithTheirTypesAndComeBack)
{
    const std::vector<Item> items = {
        {kId, "a\0b"s, -5'000'000'000, true, Kind::Photo, std::nullopt, "", false, 0.5},
        {{}, "", 0, false, Kind::Photo, kId, std::nullopt, std::nullopt, -2},
    };
    {
        Lock lock(*db);
        db->execute(lock, "CREATE TABLE items (id, text, size, seen, kind, parent, note, hidden, rate)");
        const auto statement = db->statement(lock, "INSERT INTO items VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Item& item : items) {
            statement->reset(lock);
            statement->bind(lock, item);
            EXPECT_EQ(statement->execute(lock), 1);
        }
        EXPECT_EQ(db->last_insert_rowid(lock), 2);
    }
    EXPECT_EQ(tool("SELECT quote(id), typeof(text), hex(text), quote(size), quote(seen), quote(kind), quote(parent), "
                   "quote(note), quote(hidden), quote(rate) FROM items LIMIT 1"),
              "X'00112233445566778899AABBCCDDEEFF'|text|610062|-5000000000|1|7|NULL|''|0|0.5\n");

    db = Connection::open(file, ReadOnly);
    Lock lock(*db);
    EXPECT_TRUE(db->is_readonly(lock));
    EXPECT_EQ(db->filename(lock), file);
    EXPECT_EQ(db->statement(lock, "SELECT * FROM items")->reader(lock)->readAll<Item>(lock), items);
}

TEST_F(Sqlite, PositionsChooseAndOrderMembers)
{
    Lock lock(*db);
    const Item source{.text = "text", .size = 9};
    const auto statement = db->statement(lock, "SELECT ?, ?, ?, ?");
    statement->bind<2, 1>(lock, source, 1);
    EXPECT_EQ(statement->expandedSql(lock), "SELECT NULL, 9, 'text', NULL");

    const auto row = statement->reader(lock);
    Item target{.seen = true, .note = "stale"};
    row->get<2, 1, 6>(lock, target, 1);
    EXPECT_EQ(target, (Item{.text = "text", .size = 9, .seen = true}));

    std::string null = "stale";
    int number = 0;
    row->get(lock, std::tie(null, number));
    EXPECT_EQ(null, "");
    EXPECT_EQ(number, 9);
}

TEST_F(Sqlite, TemporariesAreCopied)
{
    Lock lock(*db);
    const auto statement = db->statement(lock, "SELECT ? || ? || ? || hex(?)");
    std::string text = "a";
    std::optional<std::string> optional = "b";
    Item item{.id = kId, .text = "c"};
    statement->bindText(lock, 0, std::move(text));
    statement->bind(lock, 1, std::move(optional));
    statement->bind<1, 0>(lock, std::move(item), 2);
    text = "x";
    optional = "x";
    item = {.text = "x"};
    EXPECT_EQ(statement->reader(lock)->read<std::string>(lock), "abc00112233445566778899AABBCCDDEEFF");
}

TEST_F(Sqlite, RecordsThatDoNotFitAreRefusedWhole)
{
    Lock lock(*db);
    const auto statement = db->statement(lock, "SELECT x'0011', ?");
    Item item{.text = "kept"};
    EXPECT_THAT([&] { statement->bind<1>(lock, item, -1); }, Refuses("sqlite: invalid bind index"));
    EXPECT_THAT([&] { statement->bind(lock, std::tuple(1, 2)); }, Refuses("sqlite: too many fields expected"));
    EXPECT_THAT([&] { statement->bind(lock, 1, 5); }, FailsWithCode(kRange));
    EXPECT_EQ(statement->expandedSql(lock), "SELECT x'0011', NULL");

    const auto row = statement->reader(lock);
    EXPECT_THAT([&] { row->get<1>(lock, item, -1); }, Refuses("sqlite: wrong field index"));
    EXPECT_THAT([&] { row->get(lock, std::tie(item.text, item.size), 1); },
                Refuses("sqlite: too many fields expected"));
    EXPECT_EQ(item.text, "kept");
    for (const int column : {0, 1})
        EXPECT_THAT([&] { row->get(lock, column, item.id); }, Refuses("sqlite: invalid object size"));
}

TEST_F(Sqlite, FailuresCarryTheirParticulars)
{
    Lock lock(*db);
    EXPECT_THAT([&] { db->execute(lock, "DROP TABLE x"); },
                FailsWithCode(kError, Carries<errinfo_sql_statement>("DROP TABLE x"),
                              Carries<errinfo_sql_message>("no such table: x")));
    EXPECT_THAT([&] { db->statement(lock, "SELECT y"); },
                FailsWithCode(kError, Carries<errinfo_sql_message>("no such column: y")));
    EXPECT_THAT([&] { db->statement(lock, "SELECT 1")->execute(lock); },
                Refuses("statement: use data reader interface"));

    const auto statement = db->statement(lock, "INSERT INTO t VALUES (?)");
    statement->bindText(lock, 0, "once");
    statement->execute(lock);
    EXPECT_THAT([&] { statement->bindNull(lock, 0); }, FailsWithCode(kMisuse));
    EXPECT_THAT([&] { statement->execute(lock); },
                FailsWithCode(kConstraint, Carries<errinfo_sql_statement>("INSERT INTO t VALUES ('once')")));

    const auto blank = db->statement(lock, " -- nothing");
    EXPECT_EQ(blank->sql(), "");
    EXPECT_THAT([&] { blank->execute(lock); }, FailsWithCode(kMisuse));
}

TEST_F(Sqlite, OpeningChecksFlagsAndNamesTheFile)
{
    for (const int flags : {ReadOnly | ReadWrite, SharedCache | PrivateCache})
        EXPECT_THAT([&] { Connection::open(file, flags); }, Refuses("sqlite: contradictory open mode specified"));
    for (const int flags : {0x02, ReadWrite | 0x80})
        EXPECT_THAT([&] { Connection::open(file, flags); }, Refuses("sqlite: unhandled opening flag"));

    const std::string missing = folder / "missing/a.db";
    EXPECT_THAT([&] { Connection::open(missing, ReadWrite | Create); },
                FailsWithCode(kCannotOpen, Carries<boost::errinfo_file_name>(missing)));
}

TEST_F(Sqlite, AnotherProcessesWriteLockFailsAStepAtOnce)
{
    const std::string marker = folder / "locked";
    const std::string release = folder / "release";
    support::Process writer({"sqlite3", file, "BEGIN IMMEDIATE",
                             ".shell touch " + marker + "; until test -e " + release + "; do sleep 0.1; done"});
    ASSERT_TRUE(support::waitUntil([&] { return std::filesystem::exists(marker); }));

    Lock lock(*db);
    const auto statement = db->statement(lock, "INSERT INTO t VALUES (?)");
    statement->bind(lock, 0, 3);
    EXPECT_THAT([&] { statement->execute(lock); },
                FailsWithCode(kBusy, Carries<errinfo_sql_statement>("INSERT INTO t VALUES (3)")));

    support::writeFile(release, "");
    writer.wait();
    EXPECT_EQ(statement->execute(lock), 1);
}

TEST_F(Sqlite, AForeignLockIsRefusedBeforeAnythingRuns)
{
    Lock lock(*db);
    const auto statement = db->statement(lock, "INSERT INTO t VALUES (?)");
    const auto other = Connection::open(":memory:", ReadWrite);
    Lock foreign(*other);
    EXPECT_THAT([&] { db->execute(foreign, "INSERT INTO t VALUES (1)"); }, Refuses("connection: invalid lock"));
    EXPECT_THAT([&] { statement->execute(foreign); }, Refuses("connection: invalid lock"));
    EXPECT_THAT([&] { statement->bind(foreign, 0, 1); }, Refuses("sqlite statement: wrong lock"));
    EXPECT_THAT([&] { statement->reader(foreign); }, Refuses("sqlite statement: wrong lock"));
    EXPECT_EQ(tool("SELECT count(*) FROM t"), "0\n");
}

TEST_F(Sqlite, ClosingWaitsForReadersAndIsFinal)
{
    Lock lock(*db);
    auto reader = db->statement(lock, "SELECT 1")->reader(lock);
    EXPECT_THAT([&] { db->close(lock); }, FailsWithCode(kBusy));
    EXPECT_TRUE(db->is_open(lock));

    reader.reset();
    db->close();
    db->close();
    EXPECT_FALSE(db->is_open(lock));
    EXPECT_THAT([&] { db->filename(lock); }, Refuses("connection: closed"));
}

TEST_F(Sqlite, WhatOutlivesItsConnectionFailsAndLetsTheFileGo)
{
    const auto metadata = db->metadata();
    auto transaction = db->transaction();
    insert(1);
    auto statement = [&] {
        Lock lock(*db);
        return db->statement(lock, "SELECT 1");
    }();
    db.reset();

    EXPECT_THAT([&] { statement->owner(); }, Refuses("sqlite statement: owner is dead"));
    EXPECT_THAT([&] { metadata->get("version", 0); }, Refuses("sqlite metadata: owner is dead"));
    EXPECT_THAT([&] { transaction->commit(); }, Refuses("transaction: owner is dead"));
    transaction.reset();
    statement.reset();
    tool("INSERT INTO t VALUES (2)");
    EXPECT_EQ(stored(), "2\n");
}

TEST_F(Sqlite, OnlyCommittedWorkReachesTheFile)
{
    {
        const auto outer = db->transaction();
        insert(1);
        const auto kept = db->transaction();
        insert(2);
        {
            const auto dropped = db->transaction();
            insert(3);
        }
        kept->commit();
        kept->rollback();
        EXPECT_EQ(stored(), "\n");
        outer->commit();
        outer->commit();
    }
    {
        const auto dropped = db->transaction();
        const auto inner = db->transaction();
        insert(4);
        inner->commit();
    }
    insert(5);
    EXPECT_EQ(stored(), "1,2,5\n");
}

TEST_F(Sqlite, ASavepointUnderACommittedTransactionLeavesNothingOpen)
{
    insert(1);
    const auto outer = db->transaction();
    outer->commit();
    const auto undone = db->transaction();
    insert(2);
    {
        // A reader elsewhere blocks every commit, even that of an emptied savepoint.
        const auto other = Connection::open(file, ReadOnly);
        Lock lock(*other);
        const auto reader = other->statement(lock, "SELECT v FROM t")->reader(lock);
        undone->rollback();
    }
    insert(3);
    EXPECT_EQ(stored(), "1,3\n");

    const auto kept = db->transaction();
    insert(4);
    kept->commit();
    EXPECT_EQ(stored(), "1,3,4\n");
}

TEST_F(Sqlite, AFailedCommitCanStillBeRolledBack)
{
    db->execute("PRAGMA foreign_keys = ON; CREATE TABLE child (v REFERENCES t (v) DEFERRABLE INITIALLY DEFERRED)");
    const auto transaction = db->transaction();
    db->execute("INSERT INTO child VALUES (9)");
    EXPECT_THAT([&] { transaction->commit(); }, FailsWithCode(kConstraint));
    EXPECT_TRUE(transaction->isActive());
    transaction->rollback();
    EXPECT_FALSE(transaction->isActive());
    insert(1);
    EXPECT_EQ(tool("SELECT count(*) FROM child; SELECT v FROM t"), "0\n1\n");
}

TEST_F(Sqlite, MetadataIsStoredAsTextByExactName)
{
    const auto metadata = db->metadata();
    EXPECT_EQ(metadata->get<int>("version", -1), -1);
    metadata->set<int>("version", 13);
    db->metadata()->set<int>("version", 14);
    metadata->set<std::string>("Version", "");
    EXPECT_EQ(tool("SELECT name, quote(value) FROM meta; INSERT INTO meta VALUES ('null', NULL)"),
              "Version|''\nversion|'14'\n");

    Lock lock(*db);
    EXPECT_EQ(metadata->get<int>(lock, "version", -1), 14);
    EXPECT_EQ(metadata->get<std::string>(lock, "Version", "fallback"), "");
    EXPECT_EQ(metadata->get<std::string>(lock, "null", "fallback"), "fallback");
    EXPECT_TRUE(metadata->contains(lock, "null"));
    EXPECT_EQ(metadata->remove(lock, "null"), 1);
    EXPECT_EQ(metadata->remove(lock, "null"), 0);
    EXPECT_FALSE(metadata->contains("null"));
}

TEST_F(Sqlite, TheLockKeepsThreadsApart)
{
    db = Connection::open(":memory:", ReadWrite | NoMutex);
    const auto metadata = db->metadata();
    std::vector<std::jthread> threads(4);
    for (auto& thread : threads) {
        thread = std::jthread([&] {
            for (int i = 0; i < 200; ++i) {
                Lock lock(*db);
                metadata->set("count", metadata->get("count", 0) + 1);
            }
        });
    }
    threads.clear();
    EXPECT_EQ(metadata->get("count", 0), 800);
}

TEST_F(Sqlite, AnswersSchemaQuestions)
{
    Lock lock(*db);
    db->execute(lock, "CREATE INDEX byValue ON t (v)");
    EXPECT_TRUE(db->has_table(lock, "t"));
    EXPECT_FALSE(db->has_table(lock, "t') --"));
    EXPECT_TRUE(db->has_column(lock, "t", "v"));
    EXPECT_FALSE(db->has_column(lock, "t", "V"));
    EXPECT_TRUE(db->has_index(lock, "t", "byValue"));
    EXPECT_FALSE(db->has_index(lock, "t", "byName"));
}

TEST_F(Sqlite, IntegrityChecksReportWithoutThrowing)
{
    Lock lock(*db);
    std::string error = "untouched";
    EXPECT_TRUE(db->quick_integrity_check(lock, error, -1));
    EXPECT_EQ(error, "untouched");

    tool("PRAGMA ignore_check_constraints = ON; CREATE TABLE c (v CHECK (v > 0)); INSERT INTO c VALUES (0), (-1)");
    ASSERT_TRUE(db->has_table(lock, "c"));
    EXPECT_FALSE(db->full_integrity_check(lock, error, -1));
    EXPECT_EQ(error, "CHECK constraint failed in c\nCHECK constraint failed in c");
    EXPECT_FALSE(db->quick_integrity_check(lock, error, 1));
    EXPECT_EQ(error, "CHECK constraint failed in c");

    support::writeFile(folder / "garbage", support::randomBytes(4096));
    EXPECT_FALSE(Connection::open(folder / "garbage", ReadWrite)->quick_integrity_check(error, -1));
    EXPECT_THAT(error, HasSubstr("file is not a database"));
}

TEST_F(Sqlite, OnlyAnExistingDatabaseCanBeRestored)
{
    Lock lock(*db);
    insert(1);
    db->backup(lock, folder / "copy", false);
    insert(2);

    support::writeFile(folder / "garbage", support::randomBytes(4096));
    EXPECT_THROW(db->backup(lock, folder / "garbage", true), sqlite_error);
    EXPECT_THAT([&] { db->backup(lock, folder / "missing", true); }, FailsWithCode(kCannotOpen));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(stored(), "1,2\n");

    db->backup(lock, folder / "copy", true);
    EXPECT_EQ(stored(), "1\n");
}

} // namespace
