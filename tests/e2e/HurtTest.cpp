#include "ProgramTest.h"

#include <support/Answer.h>
#include <support/Files.h>
#include <support/site/StandInSite.h>

#include <csignal>
#include <fstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char proxyPassword[] = "pr0xy-pa55word";

/// Where the program keeps its secrets when the desktop has no keyring.
fs::path secretsFolder()
{
    return home() / ".local/share/pelmora/Pelmora/secrets";
}

/// A proxy with its password in the settings file, as an older release left it; switched off, so that the downloads
/// go direct, but read at every start.
void storeOldProxySettings()
{
    std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
        << "[Proxy]\nproxyType=1\nproxyEnabled=false\nproxyHost=127.0.0.1\nproxyPort=3128\nproxyLogin=user\n"
        << "proxyPassword=" << proxyPassword << "\n";
}

std::vector<std::string> partialFiles()
{
    std::vector<std::string> partial;
    for (const std::string& file : support::listFiles(outputFolder())) {
        if (file.ends_with(".part"))
            partial.push_back(file);
    }
    return partial;
}

/// Whether a partial file holds the first bytes of `content`. Other files, such as a post's cover, are written under
/// the same kind of name first, so only the bytes tell which download a partial file belongs to.
bool holdsBeginningOf(const std::string& content)
{
    for (const std::string& file : partialFiles()) {
        const std::string held = support::readFile(outputFolder() / file);
        if (!held.empty() && content.starts_with(held))
            return true;
    }
    return false;
}

/// The files below the home folder, the secret store's aside, that hold `secret`.
std::vector<std::string> filesHolding(const std::string& secret)
{
    std::vector<std::string> holding;
    for (const std::string& file : support::listFiles(home())) {
        const fs::path path = home() / file;
        if (!path.string().starts_with(secretsFolder().string()) &&
            support::readFile(path).find(secret) != std::string::npos)
            holding.push_back(file);
    }
    return holding;
}

class KilledProgram : public ProgramTest
{
protected:
    void paste(const std::string& link)
    {
        key("ctrl+d");
        type(link);
        key("Return");
    }
};

TEST_F(KilledProgram, killedDuringAVideoItLeavesNothingPartialAndTheNextPasteSavesTheVideoWhole)
{
    const site::Post post{
        .id = "7101", .author = "ana", .createTime = 1700000000, .description = "a clip", .videoSize = 400'000};
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    site::StandInSite server(world);
    // The first answer for the video sends half of it and then nothing more.
    server.tamper([path = post.videoPath(), asked = support::Answer<bool>()](const site::Request& request,
                                                                             site::Response& response) {
        if (request.path() == path && !asked.hasCome()) {
            asked(true);
            response.breakAfter = response.body.size() / 2;
            response.breakKind = site::Break::Stall;
        }
    });
    skipOnboarding();
    storeOldProxySettings();

    start();
    ASSERT_TRUE(coreLoaded());
    paste(post.link());
    ASSERT_TRUE(support::waitUntil([&] {
        return !server.requests(post.videoPath()).empty() && holdsBeginningOf(site::videoBytes(post));
    })) << "no part of the video reached the disk";
    m_program->signal(SIGKILL);
    EXPECT_EQ(m_program->wait(), 128 + SIGKILL);
    EXPECT_THAT(support::listFiles(outputFolder()), Not(testing::Contains(HasSubstr(".mp4"))));

    server.forgetRequests();
    start();
    ASSERT_TRUE(coreLoaded());
    paste(post.link());
    ASSERT_TRUE(support::waitUntil([&] { return !server.requests(post.videoPath()).empty(); }))
        << "the second paste asked for nothing";
    const fs::path video = outputFolder() / "Single videos" / "ana_1700000000_7101.mp4";
    EXPECT_TRUE(support::waitUntil([&] { return support::readFile(video) == site::videoBytes(post); }))
        << "the video is not on disk whole";
    EXPECT_TRUE(support::waitUntil([] { return partialFiles().empty(); })) << testing::PrintToString(partialFiles());

    // The password moved from the settings into the secret store, which only its owner may read.
    EXPECT_THAT(settingsText(), Not(HasSubstr(proxyPassword)));
    EXPECT_THAT(filesHolding(proxyPassword), IsEmpty());
    ASSERT_TRUE(fs::exists(secretsFolder()));
    for (const fs::directory_entry& entry : fs::directory_iterator(secretsFolder())) {
        const fs::perms others = fs::perms::group_all | fs::perms::others_all;
        EXPECT_EQ(entry.status().permissions() & others, fs::perms::none) << entry.path();
    }
}

} // namespace
} // namespace e2e
