#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Wait.h>

#include <corvane/Addresses.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using HelpWalk = ProgramTest;

std::string text(const fs::path& file)
{
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), {}};
}

TEST_F(HelpWalk, theHelpMenuOpensNoPageOfAMakerWhoseDomainIsNotSet)
{
    // The desktop opens a web page, or a folder, through xdg-open.
    const fs::path opened = recordCalls("xdg-open");
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    key("F1");

    // File, then Left to the last menu, Help. Down skips what cannot be chosen: Help Center, Support, Twitter and
    // Reddit lead to the maker's site, and the first entry that is left is "Open Log Folder".
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    key("Left");
    key("Down");
    key("Return");
    if (corvane::addresses::makerDomainIsSet) {
        EXPECT_TRUE(support::waitUntil([&] { return text(opened).find("/howto/") != std::string::npos; }))
            << "opened: " << text(opened);
        return;
    }
    ASSERT_TRUE(support::waitUntil([&] { return text(opened).find("/Pelmora") != std::string::npos; }))
        << "opened: " << text(opened);
    // Only the folder: F1 opened nothing.
    EXPECT_EQ(std::ranges::count(text(opened), '\n'), 1) << text(opened);
    EXPECT_EQ(text(opened).find("http"), std::string::npos) << text(opened);
}

TEST_F(HelpWalk, theLogFolderThatNothingOpensIsSaidSoAndItsPathCanBeCopied)
{
    // A desktop where no program opens folders: its opener says "no method available" and ends with 3.
    const fs::path opened = recordCalls("xdg-open", 3);
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    key("Left");
    key("Down");
    key("Return");
    if (corvane::addresses::makerDomainIsSet)
        return;
    ASSERT_TRUE(support::waitUntil([&] { return text(opened).find("/Pelmora") != std::string::npos; }))
        << "opened: " << text(opened);
    ASSERT_TRUE(waitForWord(m_window, "Copy")) << "the log folder that nothing opened was not told";
    shoot("help-walk-log-folder-not-opened");
    // Return takes Copy Path.
    key("Return");
    std::string folder = text(opened);
    folder.pop_back();
    EXPECT_TRUE(support::waitUntil([&] {
        return support::run({"xclip", "-out", "-selection", "clipboard"}) == folder;
    }));
}

} // namespace
} // namespace e2e
