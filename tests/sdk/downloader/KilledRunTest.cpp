#include "CoreFixture.h"

#include <support/Files.h>
#include <support/Process.h>

#include <csignal>

namespace corvane::dravelin {
namespace {

using testing::IsEmpty;

constexpr char libraryVariable[] = "PELMORA_KILLED_LIBRARY";
constexpr char childTest[] = "KilledChild.SubscribesToAlice";

/// What the parent kills: a program that subscribes to alice in the library that the parent names. It runs only as
/// that child: the suite is left out of the program's list of tests.
TEST(KilledChild, SubscribesToAlice)
{
    const char* folder = std::getenv(libraryVariable);
    ASSERT_TRUE(folder);
    webengine::WebEngineView view;
    ApplicationContextLoadingResult loaded{};
    const auto context = openLibrary(folder, view, loaded);
    ASSERT_EQ(loaded, ApplicationContextLoadingResult::Success);
    context->subscribe(SubscriptionInfo{.name = "alice", .type = SubscriptionType::User}, {}, {});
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

        const std::string program = std::filesystem::read_symlink("/proc/self/exe");
        support::Process child({"env", std::string(libraryVariable) + "=" + m_output.string(), program,
                                std::string("--gtest_filter=") + childTest});
        const bool hasReached = support::waitUntil([&] { return reached.hasCome() || !child.isRunning(); });
        child.signal(SIGKILL);
        killed.set_value();
        ASSERT_TRUE(hasReached && reached.hasCome()) << "The child did not get that far: " << child.errors();
        EXPECT_EQ(child.wait(), 128 + SIGKILL);
        m_site.tamper({});
    }

    /// The files of `expected` that are there with other bytes.
    std::vector<std::string> damagedFiles(const site::FileSet& expected) const
    {
        std::vector<std::string> damaged;
        for (const std::string& file : support::listFiles(m_output)) {
            const auto wanted = expected.find(file);
            if (wanted != expected.end() && support::readFile(m_output / file) != wanted->second)
                damaged.push_back(file);
        }
        return damaged;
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
