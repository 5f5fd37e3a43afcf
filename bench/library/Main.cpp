// Loading the library at start, beside the sqlite3 tool printing the same rows.

#include <corvane/downloader/ApplicationContext.h>
#include <corvane/webengine/WebEngineView.h>

#include <measure/Figures.h>
#include <support/Answer.h>
#include <support/Files.h>
#include <support/Process.h>

#include <QApplication>

#include <boost/algorithm/string/replace.hpp>

namespace {

namespace fs = std::filesystem;
using namespace corvane::dravelin;

constexpr int subscriptionCount = 100;

/// Each of `subscriptionCount` accounts holds an equal share of the items, all of them complete.
std::string fillingScript(int itemCount)
{
    std::string script = R"(
BEGIN;
WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < {subscriptions} - 1)
INSERT INTO Subscriptions SELECT randomblob(16), 1, 'author' || i, '', 1600000000, 1700000000, 1, NULL, NULL, 1, 0,
    NULL, NULL, '{}' FROM k;
INSERT INTO SubscriptionsDownloadSettings SELECT databaseId, NULL, NULL, 0, 1, 0, 0 FROM Subscriptions;
CREATE TEMP TABLE owners AS SELECT databaseId, name, row_number() OVER () - 1 AS k FROM Subscriptions;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {items} - 1)
INSERT INTO MediaItems SELECT randomblob(16), owners.databaseId, 2, 1, CAST(7000000000000000000 + i AS TEXT), name,
    'Post number ' || i || ' #tag', 1700000000 + i, 1710000000 + i, 1280, 720,
    '/' || name || '/' || name || '_' || (1700000000 + i) || '_' || (7000000000000000000 + i) || '.mp4',
    '/' || name || '/cover/' || name || '_' || (1700000000 + i) || '_' || (7000000000000000000 + i) || '_cover.jpeg',
    1, 1, '{"unwatched":"_BASE64_ZmFsc2U="}'
    FROM n JOIN owners ON owners.k = n.i % {subscriptions};
COMMIT;
)";
    boost::replace_all(script, "{subscriptions}", std::to_string(subscriptionCount));
    boost::replace_all(script, "{items}", std::to_string(itemCount));
    return script;
}

class Library
{
public:
    explicit Library(int itemCount) : m_folder(support::makeTemporaryFolder() / "Library")
    {
        // The core makes the file, so that it has the schema of this version.
        load();
        unload();
        support::run({"sqlite3", database(), fillingScript(itemCount)});
    }

    void load()
    {
        m_view = std::make_unique<corvane::webengine::WebEngineView>();
        m_context = ApplicationContext::create({m_folder, "", ApplicationContextSettings::noWaits}, *m_view, {});
        support::Answer<ApplicationContextLoadingResult> loaded;
        m_context->load(loaded);
        if (loaded.get() != ApplicationContextLoadingResult::Success)
            throw std::runtime_error("The library does not load");
    }

    void unload()
    {
        if (m_context)
            m_context->shutdown();
        m_context.reset();
        m_view.reset();
    }

    /// What the core reads at start.
    void print() const
    {
        const std::string command = "sqlite3 '" + database() +
                                    "' 'SELECT * FROM Subscriptions; "
                                    "SELECT * FROM SubscriptionsDownloadSettings; SELECT * FROM MediaItems; "
                                    "SELECT * FROM StorableMediaItems' > /dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("sqlite3 failed");
    }

private:
    std::string database() const { return m_folder / "data.sqlite"; }

    const fs::path m_folder;
    std::unique_ptr<corvane::webengine::WebEngineView> m_view;
    std::shared_ptr<ApplicationContext> m_context;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    support::setIdleWork([] { QCoreApplication::processEvents(); });

    Library small(10'000);
    Library large(100'000);
    const auto unloadBoth = [&] {
        small.unload();
        large.unload();
    };

    const auto againstTool = measure::compare([&] { large.load(); }, [&] { large.print(); }, 5, unloadBoth);
    measure::printRatio("Loading a library of 100,000 items", againstTool, "sqlite3 printing it", 3);
    const auto againstSmall = measure::compare([&] { large.load(); }, [&] { small.load(); }, 5, unloadBoth);
    measure::printRatio("Loading a library of 100,000 items", againstSmall, "one of 10,000", 12);
}
