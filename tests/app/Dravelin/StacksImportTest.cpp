#include "MainFixture.h"

#include <Base/core/ApplicationDatabase.h>
#include <Dravelin/stacks/StacksImport.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/Process.h>
#include <support/StalledMount.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>

#include <fstream>
#include <functional>
#include <map>

namespace {

using namespace test;
using Dravelin::ViewModel::StacksImport;
namespace Result = Dravelin::ImportExportStacksResultNamespace;

/// An entry of an exported file, on a line of its own.
std::string entry(const std::string& name, int type = 1)
{
    return R"({"downloadSettings":{"downloadFeed":true},"subscriptionInfo":{"type":)" + std::to_string(type) +
           R"(,"name":")" + name + R"("}})";
}

std::string document(const std::vector<std::string>& entries)
{
    std::string text = "{\"subscriptions\": [\n";
    for (std::size_t index = 0; index < entries.size(); ++index)
        text += entries[index] + (index + 1 < entries.size() ? ",\n" : "\n");
    return text + "]}\n";
}

class StacksImportTest : public MainFixture
{
protected:
    StacksImport& stacksImport() { return *m_main->stacksImport(); }

    /// Imports as the window does, and waits for the end: the result, the number added, the problem and the number
    /// listed already.
    std::tuple<int, int, QString, int> import(const std::string& text)
    {
        support::writeFile(m_file.toStdString(), text);
        QSignalSpy finished(&stacksImport(), &StacksImport::finished);
        EXPECT_EQ(m_main->importStacks(m_file), Result::Success);
        EXPECT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); })) << "the import never ended";
        if (finished.isEmpty())
            return {-1, 0, {}, 0};
        const QList<QVariant> ended = finished.takeFirst();
        return {ended[0].toInt(), ended[1].toInt(), ended[2].toString(), ended[3].toInt()};
    }

    /// Every file of the library with a digest of its bytes. The core must be shut down. The window's own database,
    /// which keeps its notices beside the library, is no part of it.
    std::map<std::string, std::size_t> libraryFiles() const
    {
        std::map<std::string, std::size_t> files;
        for (const std::string& file : support::listFiles(m_folder))
            if (!file.ends_with(".app.sqlite"))
                files[file] = std::hash<std::string>()(support::readFile(m_folder / file));
        return files;
    }

    const QString m_file = QDir::homePath() + "/stacks.dvl";
    const std::filesystem::path m_folder = (QDir::homePath() + "/Videos/Pelmora").toStdString();
};

TEST_F(StacksImportTest, aFileIsCheckedWholeBeforeAnyOfItIsAdded)
{
    start();
    ASSERT_TRUE(m_main->stackListViewModel()->addByNameWithDefaultFilter("ana", "test"));
    const std::string longName(1001, 'x');
    const struct
    {
        std::vector<std::string> entries;
        int result;
        int added;
        QString problem;
        int listedAlready;
    } cases[] = {
        {{entry("bob"), entry("cid"), entry(longName)},
         Result::SerializingError,
         0,
         "Line 4 of the file holds a name of 1,001 characters; no source has one longer than 1,000.",
         0},
        // What is listed, or twice in the file, is added once and counted; an entry that names no source is left out.
        {{entry("ana"), entry("bob"), entry("Bob"), entry("cats", 2), entry("", 1)},
         Result::InvalidSubscriptionError,
         2,
         "",
         2},
        // Nothing is added, and the count says why.
        {{entry("bob"), entry("cats", 2), entry("ana")}, Result::Success, 0, "", 3},
        {{}, Result::Success, 0, "", 0},
    };
    int listed = 1;
    for (const auto& [entries, result, added, problem, listedAlready] : cases) {
        SCOPED_TRACE(entries.empty() ? "no entries" : entries.front());
        EXPECT_EQ(import(document(entries)), std::make_tuple(result, added, problem, listedAlready));
        listed += added;
        EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), listed);
        EXPECT_FALSE(stacksImport().running());
    }

    m_main.reset();
    start();
    EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), 3);
}

TEST_F(StacksImportTest, anImportThatTheLibrarysFullDiskRefusesBlamesTheDiskAndNotTheFile)
{
    std::filesystem::create_directories(m_folder);
    support::run({"mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", m_folder.string()});
    start();
    ASSERT_TRUE(m_main->stackListViewModel()->addByNameWithDefaultFilter("ana", "test"));
    {
        std::ofstream filler(m_folder / "filler");
        const std::string page(4096, 'x');
        while (filler << page << std::flush) {
        }
    }
    std::vector<std::string> entries;
    for (int index = 0; index < 200; ++index)
        entries.push_back(entry("user" + std::to_string(index)));
    const auto [result, added, problem, listedAlready] = import(document(entries));
    EXPECT_EQ(result, Result::StoringError);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(problem.toStdString(),
              "Nothing more can be written in " + m_folder.string() + ": no space left on device.");
    // Once the window's own database beside the library has closed too.
    end();
    support::run({"umount", m_folder.string()});
}

TEST_F(StacksImportTest, aFileThatIsNoExportIsRefusedWithItsCause)
{
    start();
    const struct
    {
        std::string text;
        QString problem;
    } cases[] = {
        {"", "The file is empty."},
        {std::string("\xFF\xFE{\0}\0", 6),
         "The file is written in UTF-16, but an export of subscriptions is in UTF-8."},
        {"{\"subscriptions\": [\"\xE9t\xE9\"]}", "The file is not text in UTF-8, as an export of subscriptions is."},
        {document({entry("bob")}) + "}",
         "The file is no export of subscriptions, or is damaged: line 4 cannot be read."},
        {"[]", "The file holds no list of subscriptions: it is no export of subscriptions."},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        EXPECT_EQ(import(text), std::make_tuple(int(Result::SerializingError), 0, problem, 0));
    }
    EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), 0);
}

// A file that cannot be read as one is refused with the cause that the log has, in the window's words.
TEST_F(StacksImportTest, aPathThatIsNoFileOrTooLargeOrUnreadableIsRefusedWithItsCause)
{
    start();
    const std::string path = m_file.toStdString();
    const struct
    {
        std::function<void()> make;
        QString problem;
    } cases[] = {
        {[&] {
             support::run({"mkfifo", path});
         },
         "It is a pipe, not a file."},
        {[&] { std::filesystem::create_directory(path); }, "It is a folder, not a file."},
        {[] {}, "There is no file there."},
        {[&] { std::filesystem::resize_file((support::writeFile(path, ""), path), 10'737'418'240); },
         "It holds 10,737,418,240 bytes: an export of subscriptions is never larger than 268,435,456."},
    };
    for (const auto& [make, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        std::filesystem::remove_all(path);
        make();
        QSignalSpy finished(&stacksImport(), &StacksImport::finished);
        ASSERT_EQ(m_main->importStacks(m_file), Result::Success);
        ASSERT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); }));
        EXPECT_EQ(finished.takeFirst(), (QVariantList{Result::FileOpeningError, 0, problem, 0}));
    }
    std::filesystem::remove_all(path);
}

TEST_F(StacksImportTest, anImportCancelledWhileItStoresLeavesEveryFileOfTheLibraryAsItWas)
{
    start();
    paste("ana");
    ASSERT_TRUE(support::waitUntil([&] { return m_main->stackListViewModel()->updatingStacksCount() == 0; }));
    end();
    const std::map<std::string, std::size_t> before = libraryFiles();
    ASSERT_GT(before.size(), 2u);

    std::vector<std::string> entries;
    for (int index = 0; index < 100'000; ++index)
        entries.push_back(entry("user" + std::to_string(index)));
    support::writeFile(m_file.toStdString(), document(entries));
    start();
    QSignalSpy finished(&stacksImport(), &StacksImport::finished);
    ASSERT_EQ(m_main->importStacks(m_file), Result::Success);
    EXPECT_EQ(m_main->importStacks(m_file), Result::UnexpectedError) << "a second import while one runs";
    // Half of the stacks are in the transaction, which has not ended yet.
    ASSERT_TRUE(support::waitUntil([&] {
        return stacksImport().stage() == StacksImport::Storing && stacksImport().done() >= 50'000;
    })) << stacksImport().stage();
    ASSERT_TRUE(stacksImport().cancellable());
    stacksImport().cancel();
    ASSERT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished.takeFirst().mid(0, 2), (QVariantList{Result::Cancelled, 0}));
    EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), 1);

    end();
    EXPECT_EQ(libraryFiles(), before);
}

// Remove All removes every subscription, also those that an import or the load of the library has not listed yet:
// it ends the import first, and none of them comes back at the next start.
TEST_F(StacksImportTest, removeAllWhileStacksAreStillComingRemovesThemAll)
{
    constexpr int stacks = 20'000;
    std::vector<std::string> entries;
    for (int index = 0; index < stacks; ++index)
        entries.push_back(entry("user" + std::to_string(index)));
    support::writeFile(m_file.toStdString(), document(entries));
    // The subscriptions that the library holds at the next start.
    const auto stored = [&] {
        m_main.reset();
        start();
        const auto context = m_main->settingsViewModel()->applicationContext().lock();
        return context ? context->subscriptions().size() : std::size_t(-1);
    };
    // Where Remove All comes: as the import stores, as it lists, and as the library that holds them is listed.
    for (const std::string place : {"storing", "listing", "loading"}) {
        SCOPED_TRACE(place);
        start();
        QSignalSpy finished(&stacksImport(), &StacksImport::finished);
        const auto importing = [&](StacksImport::Stage stage) {
            return stacksImport().running() && stacksImport().stage() == stage && stacksImport().done() > 0 &&
                   stacksImport().done() < stacks;
        };
        ASSERT_EQ(m_main->importStacks(m_file), Result::Success);
        if (place == "loading") {
            ASSERT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); }));
            m_main.reset();
            create();
            ASSERT_TRUE(support::waitUntil([&] {
                const int listed = m_main->stackListViewModel()->totalStacksCount();
                return listed > 0 && listed < stacks;
            })) << "the library was listed at once";
        } else {
            const StacksImport::Stage stage = place == "storing" ? StacksImport::Storing : StacksImport::Listing;
            ASSERT_TRUE(support::waitUntil([&] { return importing(stage); })) << "the import was never caught";
        }
        m_main->stackListViewModel()->removeStacks();
        // The import ends as cancelled once its work has stopped: at once while it lists.
        ASSERT_TRUE(support::waitUntil([&] { return !stacksImport().running(); }));
        if (place != "loading") {
            EXPECT_EQ(finished.takeFirst().mid(0, 2), (QVariantList{Result::Cancelled, 0}));
        }
        // Nothing more comes in.
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), 0);
        EXPECT_EQ(stored(), 0u) << "subscriptions came back";
        end();
    }
}

TEST_F(StacksImportTest, aStoreThatTheDiskHoldsHoldsNeitherALibraryThatIsLetGoNorTheEnd)
{
    // So many that the library's journal is written back into its file as the store ends, which waits for the disk:
    // the store goes on until the disk answers.
    std::vector<std::string> entries;
    for (int index = 0; index < 100'000; ++index)
        entries.push_back(entry("user" + std::to_string(index)));
    support::writeFile(m_file.toStdString(), document(entries));
    const std::map<std::string, std::function<void()>> lettings{
        {"another folder chosen",
         [&] { ASSERT_TRUE(m_main->settingsViewModel()->resetOutputFolder(QDir::homePath() + "/Other")); }},
        {"the end", [&] { m_main.reset(); }},
    };
    for (const auto& [letting, letGo] : lettings) {
        SCOPED_TRACE(letting);
        start();
        support::HeldSyncs disk;
        ASSERT_EQ(m_main->importStacks(m_file), Result::Success);
        ASSERT_TRUE(support::waitUntil([&] {
            return stacksImport().stage() == StacksImport::Storing && disk.held() > 0;
        })) << stacksImport().stage();
        EXPECT_TRUE(disk.returnsWhileHeld(letGo)) << "letting the library go waits for the import's store";
        if (m_main) {
            EXPECT_FALSE(stacksImport().running());
        }
        disk.release();
        end();
    }
}

TEST_F(StacksImportTest, aFileWhoseReadNeverEndsHoldsNeitherTheCancelNorTheEndOfTheProgram)
{
    start();
    end();
    const std::map<std::string, std::size_t> before = libraryFiles();
    const support::StalledMount share(QDir::homePath().toStdString() + "/share", "stacks.dvl", 4096);
    const QString file = QString::fromStdString(share.file().string());

    start();
    QSignalSpy finished(&stacksImport(), &StacksImport::finished);
    ASSERT_EQ(m_main->importStacks(file), Result::Success);
    ASSERT_TRUE(support::waitUntil([&] { return share.heldReads() == 1; }));
    ASSERT_TRUE(stacksImport().cancellable());
    stacksImport().cancel();
    ASSERT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); })) << "the cancel waits for the read";
    EXPECT_EQ(finished.takeFirst().mid(0, 2), (QVariantList{Result::Cancelled, 0}));
    EXPECT_FALSE(stacksImport().running());

    ASSERT_EQ(m_main->importStacks(file), Result::Success);
    ASSERT_TRUE(support::waitUntil([&] { return share.heldReads() == 2; }));
    end();
    EXPECT_EQ(libraryFiles(), before);
}

} // namespace
