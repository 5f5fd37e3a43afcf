#include <support/Process.h>
#include <support/Wait.h>
#include <support/clips/Clips.h>
#include <support/site/StandInSite.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace site = support::site;

fs::path home()
{
    return std::getenv("HOME");
}

fs::path outputFolder()
{
    return home() / "Videos/Pelmora";
}

/// The shipped program, driven as a user drives it: keys go to its window through the X server.
class ProgramTest : public testing::Test
{
protected:
    ~ProgramTest() override
    {
        if (!m_program)
            return;
        if (m_program->isRunning()) {
            // As the user closes it, through the window manager: a dialog in the window holds its shortcuts back.
            support::run({"xdotool", "windowactivate", "--sync", m_window, "key", "--clearmodifiers", "alt+F4"});
            try {
                EXPECT_EQ(m_program->wait(), 0);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
                m_program->signal(SIGKILL);
                m_program->wait();
            }
        }
        // A view reports its faults with the address of its file.
        EXPECT_THAT(m_program->output() + m_program->errors(), testing::Not(testing::HasSubstr("qrc:/")));
    }

    void start()
    {
        m_program = std::make_unique<support::Process>(support::Command{PELMORA_PROGRAM});
        const bool shown = support::waitUntil([&] {
            try {
                m_window = support::run({"xdotool", "search", "--onlyvisible", "--name", "^Pelmora$"});
            } catch (const std::exception&) {
                return false;
            }
            return !m_window.empty();
        });
        ASSERT_TRUE(shown) << "no window appeared";
        m_window = m_window.substr(0, m_window.find('\n'));
        support::run({"xdotool", "windowactivate", "--sync", m_window});
    }

    /// Waits for a window whose title matches `pattern`, and activates it.
    [[nodiscard]] bool dialogShown(const std::string& pattern)
    {
        std::string dialog;
        const bool shown = support::waitUntil([&] {
            try {
                dialog = support::run({"xdotool", "search", "--onlyvisible", "--name", pattern});
            } catch (const std::exception&) {
                return false;
            }
            return !dialog.empty();
        });
        if (!shown)
            return false;
        support::run({"xdotool", "windowactivate", "--sync", dialog.substr(0, dialog.find('\n'))});
        return true;
    }

    void key(const std::string& keys)
    {
        support::run({"xdotool", "key", "--window", m_window, "--clearmodifiers", keys});
    }

    void type(const std::string& text)
    {
        support::run({"xdotool", "type", "--window", m_window, "--delay", "20", text});
    }

    /// The usage event that the loaded core sends: the download commands are enabled from then on.
    [[nodiscard]] bool coreLoaded()
    {
        return support::waitUntil(
            [&] { return m_program->output().find("ea=LoadFinish&el=succeeded") != std::string::npos; });
    }

    std::string settingsText() const
    {
        std::ifstream file(home() / ".config/pelmora/Pelmora.conf");
        return {std::istreambuf_iterator<char>(file), {}};
    }

    static bool hasFile(const fs::path& folder, const std::string& extension, std::uintmax_t size)
    {
        if (!fs::exists(folder))
            return false;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == extension && entry.file_size() == size)
                return true;
        }
        return false;
    }

    std::unique_ptr<support::Process> m_program;
    std::string m_window;
};

TEST_F(ProgramTest, aNewUserStepsThroughTheOnboardingAndTheCoreLoads)
{
    start();
    // Nothing loads while the onboarding is shown.
    EXPECT_FALSE(fs::exists(outputFolder() / "data.sqlite"));
    EXPECT_EQ(m_program->output().find("ea=LoadFinish"), std::string::npos);

    for (int step = 0; step < 4; ++step)
        key("Return"); // Next, Next, Next, Get Started.

    EXPECT_TRUE(coreLoaded());
    EXPECT_TRUE(fs::exists(outputFolder() / "data.sqlite"));
    EXPECT_TRUE(
        support::waitUntil([&] { return settingsText().find("ShowOnboardingScreen=false") != std::string::npos; }));
}

TEST_F(ProgramTest, ctrlDAndAPastedLinkSaveTheVideo)
{
    const site::Post post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a clip"};
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    site::StandInSite server(world);

    fs::create_directories(home() / ".config/pelmora");
    std::ofstream(home() / ".config/pelmora/Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
    start();
    ASSERT_TRUE(coreLoaded());

    key("ctrl+d");
    type(post.link());
    key("Return");

    EXPECT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", post.videoSize); }))
        << "the video is not on disk";
    EXPECT_FALSE(server.requests(post.videoPath()).empty());
}

TEST_F(ProgramTest, afterACrashTheUserIsAskedOnceWhetherLogFilesGoWithTheReports)
{
    // A report left by an earlier run.
    const fs::path reports = home() / ".local/share/pelmora/Pelmora/crashdb/completed";
    fs::create_directories(reports);
    std::ofstream(reports / "1-1.txt") << "report";
    fs::create_directories(home() / ".config/pelmora");
    std::ofstream(home() / ".config/pelmora/Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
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
    fs::create_directories(home() / ".config/pelmora");
    std::ofstream(home() / ".config/pelmora/Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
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
