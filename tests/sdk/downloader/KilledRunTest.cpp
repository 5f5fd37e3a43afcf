#include "CoreFixture.h"

#include <support/Files.h>
#include <support/Process.h>

#include <csignal>

namespace corvane::dravelin {
namespace {

using testing::IsEmpty;

/// What the parents kill: a program that subscribes to the account that the parent names, in the library that it names,
/// or runs that subscription again if an earlier child made it. It runs only as that child: the suite is left out of
/// the program's list of tests.
TEST(KilledChild, RunsAnAccount)
{
    const char* folder = std::getenv(killedLibraryVariable);
    const char* name = std::getenv(killedAccountVariable);
    ASSERT_TRUE(folder && name);
    webengine::WebEngineView view;
    ApplicationContextLoadingResult loaded{};
    const auto context = openLibrary(folder, view, loaded);
    ASSERT_EQ(loaded, ApplicationContextLoadingResult::Success);
    const auto subscriptions = context->subscriptions();
    const auto run = subscriptions.empty()
                         ? context->subscribe(SubscriptionInfo{.name = name, .type = SubscriptionType::User}, {}, {})
                         : context->update(subscriptions.front(), {});
    EXPECT_FALSE(support::waitUntil([] { return false; }, support::patience * 2)) << "not killed";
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

} // namespace
} // namespace corvane::dravelin
