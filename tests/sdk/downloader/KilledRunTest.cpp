#include "CoreFixture.h"

#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/Process.h>

#include <csignal>

namespace corvane::dravelin {
namespace {

using testing::IsEmpty;

/// A child's library, which its parent names, loaded, and the account that the parent names.
struct ChildsLibrary
{
    std::string account;
    webengine::WebEngineView view;
    std::shared_ptr<ApplicationContext> context;

    ChildsLibrary()
    {
        const char* folder = std::getenv(childLibraryVariable);
        const char* name = std::getenv(childAccountVariable);
        if (!folder || !name)
            throw std::runtime_error("the parent named no library or no account");
        account = name;
        ApplicationContextLoadingResult loaded{};
        context = openLibrary(folder, view, loaded);
        if (loaded != ApplicationContextLoadingResult::Success)
            throw std::runtime_error("the library did not load");
    }
};

/// What the parents kill: a program that subscribes to the account that the parent names, in the library that it names,
/// or runs that subscription again if an earlier child made it. It runs only as that child: the suite is left out of
/// the program's list of tests.
TEST(Child, RunsAnAccountUntilKilled)
{
    const ChildsLibrary library;
    const auto& context = library.context;
    const auto subscriptions = context->subscriptions();
    const auto run =
        subscriptions.empty()
            ? context->subscribe(SubscriptionInfo{.name = library.account, .type = SubscriptionType::User}, {}, {})
            : context->update(subscriptions.front(), {});
    EXPECT_FALSE(support::waitUntil([] { return false; }, support::patience * 2)) << "not killed";
}

/// What a parent starts to end in the middle of closing its library: a program that subscribes to the account that the
/// parent names, in the library that it names, and then ends as the program does, while the disk holds the write-back
/// of the library's journal for longer than the end waits for it.
TEST(Child, SubscribesAndEndsWhileTheDiskHoldsTheLibrarysClose)
{
    const ChildsLibrary library;
    const auto& context = library.context;
    Answer<RunReport> run;
    context->subscribe(SubscriptionInfo{.name = library.account, .type = SubscriptionType::User}, {}, collect(run));
    ASSERT_EQ(run.get().result.feed, ContentReceivingResult::Succeeded);

    const auto* const disk = new support::HeldSyncs; // never let go: the process ends first
    context->shutdown();
    EXPECT_FALSE(ApplicationContext::waitForClosedLibraries(ApplicationContext::closingLimit));
    EXPECT_GT(disk->held(), 0) << "the close waits for the disk";
}

class KilledRun : public CoreFixture
{
protected:
    /// Runs the child until it asks for its `count`th media file, and kills it while it waits for the answer.
    void killAtMediaRequest(std::size_t count)
    {
        std::promise<void> killed;
        Answer<bool> reached;
        const auto seen = std::make_shared<std::size_t>(0);
        m_site.tamper([=, released = killed.get_future().share()](const site::Request& request, site::Response&) {
            if (request.host() == site::mediaHost && ++*seen == count) {
                reached(true);
                released.wait();
            }
        });

        support::Process child(killedChild(m_output, "alice"));
        const bool hasReached = support::waitUntil([&] { return reached.hasCome() || !child.isRunning(); });
        child.signal(SIGKILL);
        killed.set_value();
        ASSERT_TRUE(hasReached && reached.hasCome()) << "The child did not get that far: " << child.errors();
        EXPECT_EQ(child.wait(), 128 + SIGKILL);
        m_site.tamper({});
    }
};

TEST_F(KilledRun, AKilledRunLeavesAWorkingLibraryAndTheNextRunFetchesEveryMissingPost)
{
    // The first file, a file halfway, the last file.
    for (const std::size_t moment : {1u, 8u, 16u}) {
        std::filesystem::remove_all(m_output);
        killAtMediaRequest(moment);

        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success) << moment;
        EXPECT_THAT(damagedFiles(m_alice.savedFiles()), IsEmpty()) << moment;
        EXPECT_EQ(update(subscription("alice")).result.feed, ContentReceivingResult::Succeeded) << moment;
        EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty()) << moment;
        for (const std::string& file : support::listFiles(m_output))
            EXPECT_FALSE(file.ends_with(".part")) << moment << ": " << file;
        shutDown();
    }
}

using EndedRun = CoreFixture;

TEST_F(EndedRun, AProgramThatEndsWhileTheDiskHoldsItsLibrarysCloseLosesNothingThatItSaved)
{
    support::Process child(childRun("SubscribesAndEndsWhileTheDiskHoldsTheLibrarysClose", m_output, "alice"));
    ASSERT_EQ(child.wait(), 0) << child.output() << child.errors();
    ASSERT_GT(std::filesystem::file_size(m_output / "data.sqlite-wal"), 0u) << "the journal was written back";
    const std::size_t fetched = mediaRequestCount();

    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
    EXPECT_EQ(update(subscription("alice")).result.feed, ContentReceivingResult::Succeeded);
    EXPECT_EQ(mediaRequestCount(), fetched) << "the library forgot posts that it had saved";
    shutDown();
    EXPECT_EQ(sql("PRAGMA integrity_check"), "ok\n");
}

} // namespace
} // namespace corvane::dravelin
