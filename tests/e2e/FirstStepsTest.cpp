#include "ProgramTest.h"

#include <corvane/http/text/HttpError.h>

#include <support/HostsFile.h>
#include <support/Proxies.h>
#include <support/Wait.h>
#include <support/clips/Clips.h>
#include <support/site/StandInSite.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;

/// A way to leave the onboarding, as the keys that take it.
struct OnboardingExit
{
    const char* name;
    std::vector<std::string> keys;
};

class LeavingTheOnboarding : public ProgramTest, public testing::WithParamInterface<OnboardingExit>
{};

TEST_P(LeavingTheOnboarding, loadsTheCoreOnlyThenAndForGood)
{
    start();
    // Nothing loads while the onboarding is shown.
    EXPECT_FALSE(fs::exists(outputFolder() / "data.sqlite"));
    EXPECT_EQ(m_program->output().find("ea=LoadFinish"), std::string::npos);

    for (const std::string& keys : GetParam().keys)
        key(keys);

    EXPECT_TRUE(coreLoaded());
    EXPECT_TRUE(fs::exists(outputFolder() / "data.sqlite"));
    EXPECT_TRUE(
        support::waitUntil([&] { return settingsText().find("ShowOnboardingScreen=false") != std::string::npos; }));
}

// Next has the keyboard at first, and Skip stands before it.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheOnboarding,
                         testing::Values(OnboardingExit{"NextToTheEnd", {"Return", "Return", "Return", "Return"}},
                                         OnboardingExit{"Skip", {"shift+Tab", "Return"}},
                                         OnboardingExit{"Escape", {"Return", "Escape"}}),
                         [](const testing::TestParamInfo<OnboardingExit>& info) { return info.param.name; });

/// One post asked for through the single-video input, which Ctrl+D opens.
class SingleVideo : public ProgramTest
{
protected:
    void SetUp() override
    {
        skipOnboarding();
        start();
        ASSERT_TRUE(coreLoaded());
    }

    /// Whether the post is on disk, saved through the single-video input, which names itself as the download's source.
    void expectSavedThroughTheInput()
    {
        EXPECT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", m_post.videoSize); }))
            << "the video is not on disk";
        EXPECT_FALSE(m_server.requests(m_post.videoPath()).empty());
        EXPECT_THAT(m_program->output(), testing::HasSubstr("ea=Download&el=single%20media%20query"));
    }

    static site::World worldOf(const site::Post& post)
    {
        site::World world;
        world.accounts.push_back({.name = post.author, .posts = {post}});
        return world;
    }

    const site::Post m_post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a clip"};
    site::StandInSite m_server{worldOf(m_post)};
};

TEST_F(SingleVideo, ctrlDAndAPastedLinkSaveTheVideo)
{
    // The link is on the clipboard, as a user copies it from a browser. Reading it back is one of the two pastes
    // that the clipboard's owner serves.
    const fs::path copied = home() / "link.txt";
    std::ofstream(copied) << m_post.link();
    const support::Process clipboard({"xclip", "-quiet", "-loops", "2", "-selection", "clipboard", copied.string()});
    ASSERT_TRUE(support::waitUntil([&] {
        try {
            return support::run({"xclip", "-out", "-selection", "clipboard"}) == m_post.link();
        } catch (const std::exception&) {
            return false;
        }
    }));

    key("ctrl+d");
    key("ctrl+v");
    key("Return");
    expectSavedThroughTheInput();
}

TEST_F(SingleVideo, aLinkTypedRightAfterCtrlDWhileTheProgramIsBusyReachesTheInputThatCtrlDOpens)
{
    // A program kept busy, as on a loaded machine, reads every key typed meanwhile at once: the keys after Ctrl+D
    // still belong to the input that it opens. Held still, the program is as busy as it can be.
    m_program->signal(SIGSTOP);
    downloadByLink(m_post.link());
    m_program->signal(SIGCONT);
    expectSavedThroughTheInput();
}

TEST_F(ProgramTest, aPostIsSavedThroughAProxyThatAloneCanLookUpTheServiceAndItsFiles)
{
    const site::Post post{.id = "7002", .author = "ana", .createTime = 1700000000, .description = "by proxy"};
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    site::StandInSite server(world);
    const support::Tinyproxy proxy;
    // As on an office network: this machine knows no name, and the proxy knows the service's.
    const support::HostsFile hosts("127.0.0.1 localhost\n");

    skipOnboarding();
    std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
        << "[Proxy]\nmigrationVersion=1\nproxyType=0\nproxyEnabled=true\nproxyHost=127.0.0.1\nproxyPort="
        << proxy.port() << "\n";
    start();
    ASSERT_TRUE(coreLoaded());

    downloadByLink(post.link());
    EXPECT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", post.videoSize); }))
        << "the video is not on disk";
    // Not even the maker's servers, which reach nobody here, are looked up on this machine.
    EXPECT_EQ((m_program->output() + m_program->errors()).find("Host not found"), std::string::npos);
}

/// The lines of a settings file's section, in order of their text: the program writes the keys in its own order.
std::vector<std::string> section(const std::string& text, const std::string& title)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    bool inside = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with('['))
            inside = line == title;
        else if (inside && !line.empty())
            lines.push_back(line);
    }
    std::ranges::sort(lines);
    return lines;
}

class AStoredProxyThatCannotBeUsed : public ProgramTest, public testing::WithParamInterface<const char*>
{};

TEST_P(AStoredProxyThatCannotBeUsed, isKeptAsItIsAndNothingGoesAroundIt)
{
    const site::Post post{.id = "7003", .author = "ana", .createTime = 1700000000, .description = "not direct"};
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    site::StandInSite server(world);

    skipOnboarding();
    std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
        << "[Proxy]\nmigrationVersion=1\nproxyType=0\nproxyEnabled=true\nproxyHost=127.0.0.1\nproxyPort=" << GetParam()
        << "\n";
    const std::string stored = settingsText();
    start();
    ASSERT_TRUE(coreLoaded());

    downloadByLink(post.link());
    // The post is asked for, and the request goes nowhere.
    const std::string refusal = "can't receive '" + post.link() +
                                "' - corvane.http:" + std::to_string(corvane::http::error::unusable_proxy) +
                                "; the proxy cannot be used";
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find(refusal) != std::string::npos; }));
    shoot(std::string("unusable-proxy-") + GetParam());
    close();
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(section(settingsText(), "[Proxy]"), section(stored, "[Proxy]"));
}

INSTANTIATE_TEST_SUITE_P(Ports, AStoredProxyThatCannotBeUsed, testing::Values("99999", "-1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.param[0] == '-' ? std::string("Negative") : std::string("TooLarge");
                         });

TEST_F(ProgramTest, afterACrashTheUserIsAskedOnceWhetherLogFilesGoWithTheReports)
{
    // A report left by an earlier run.
    const fs::path reports = home() / ".local/share/pelmora/Pelmora/crashdb/completed";
    fs::create_directories(reports);
    std::ofstream(reports / "1-1.txt") << "report";
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());

    // Return answers with the first button, once the question is there to take it.
    EXPECT_TRUE(support::waitUntil([&] {
        key("Return");
        return settingsText().find("SendCrashAttachments=true") != std::string::npos;
    }));
}

TEST_F(ProgramTest, aVideoChosenForWatermarkRemovalIsCopiedUnderVideosWithoutWatermark)
{
    const support::Clip clip;
    const fs::path source = clip.render();
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());

    // Edit, the menu after File; with no subscriptions its first enabled entry is "Remove Watermark...".
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    key("Right");
    key("Down");
    key("Return");
    ASSERT_TRUE(dialogShown("hoose videos$")) << "no open dialog appeared";
    // The file name field has the focus.
    support::run({"xdotool", "type", "--delay", "20", source.string()});
    support::run({"xdotool", "key", "Return"});

    const fs::path folder = outputFolder() / "Videos without watermark";
    const fs::path copy = folder / "clip.mp4";
    const fs::path cover = folder / "cover/clip.jpeg";
    EXPECT_TRUE(support::waitUntil([&] { return fs::exists(copy) && fs::exists(cover); }))
        << "no copy and cover in " << folder;
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_GT(fs::file_size(cover), 0U);
    // Every frame is there, in the copy's video stream.
    EXPECT_EQ(support::run({"ffprobe", "-v", "error", "-select_streams", "v", "-count_packets", "-show_entries",
                            "stream=codec_name,nb_read_packets", "-of", "csv=p=0", copy}),
              "h264," + std::to_string(clip.frames) + "\n");
}

} // namespace
} // namespace e2e
