// Loading the library at start, beside the sqlite3 tool printing the same rows.

#include <corvane/downloader/ApplicationContext.h>
#include <corvane/webengine/WebEngineView.h>

#include <measure/Figures.h>
#include <measure/Library.h>
#include <measure/QtApplication.h>
#include <support/Answer.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QApplication>

namespace {

namespace fs = std::filesystem;
using namespace corvane::dravelin;

// The same for both libraries, so that they differ only in their number of items.
constexpr int subscriptionCount = 100;

// A library in a folder of its own that can be loaded and unloaded again and again. After
// construction it is filled but not loaded, ready for a timed `load`.
class Library
{
public:
    explicit Library(int itemCount) : m_folder(support::makeTemporaryFolder() / "Library")
    {
        // The core makes the file, so that it has the schema of this version.
        load();
        unload();
        // The sqlite3 tool writes straight into the core's file, which is why the library has to
        // be unloaded first.
        support::run({"sqlite3", database(), measure::libraryFillingScript(itemCount, subscriptionCount)});
    }

    void load()
    {
        // The view comes first because the context is created with a reference to it; `unload`
        // releases the two in the opposite order.
        m_view = std::make_unique<corvane::webengine::WebEngineView>();
        m_context = ApplicationContext::create({m_folder, "", ApplicationContextSettings::noWaits}, *m_view, {});
        support::Answer<ApplicationContextLoadingResult> loaded;
        m_context->load(loaded);
        if (loaded.get() != ApplicationContextLoadingResult::Success)
            throw std::runtime_error("The library does not load");
    }

    void unload()
    {
        // A library that is not loaded passes through here unharmed, as `unloadBoth` also unloads
        // the one that took no part in a run.
        if (m_context)
            m_context->shutdown();
        m_context.reset();
        m_view.reset();
        // The library is closed on a thread of the core, and the tool that writes it next finds it locked until then.
        if (!ApplicationContext::waitForClosedLibraries(support::patience))
            throw std::runtime_error("The library is never closed");
    }

    /// What the core reads at start.
    void print() const
    {
        const std::string command = "sqlite3 '" + database() +
                                    "' 'SELECT * FROM Subscriptions; "
                                    "SELECT * FROM SubscriptionsDownloadSettings; SELECT * FROM MediaItems; "
                                    "SELECT * FROM StorableMediaItems' > /dev/null";
        // The shell throws the rows away, but the tool still has to read and format every one of
        // them.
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
    const auto application = measure::makeQtApplication(argc, argv);

    const int largeCount = measure::sized(100'000, 1'000);
    const int smallCount = largeCount / 10;
    Library small(smallCount);
    Library large(largeCount);
    // Runs after each timed turn, so every load starts from a closed library and the closing is
    // not timed.
    const auto unloadBoth = [&] {
        small.unload();
        large.unload();
    };

    const auto againstTool = measure::compare([&] { large.load(); }, [&] { large.print(); }, 5, unloadBoth);
    const std::string what = "Loading a library of " + measure::counted(largeCount) + " items";
    measure::printRatio(what, againstTool, "sqlite3 printing it", 3);
    // Ten times the items may take up to 12 times as long: growth in step with the number passes,
    // while quadratic growth, at about 100 times, would not.
    const auto againstSmall = measure::compare([&] { large.load(); }, [&] { small.load(); }, 5, unloadBoth);
    measure::printRatio(what, againstSmall, "one of " + measure::counted(smallCount), 12);
}
