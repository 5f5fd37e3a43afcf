#include "ProgramTest.h"

#include <support/Wait.h>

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

TEST_F(HelpWalk, supportInTheHelpMenuOpensTheSupportPage)
{
    // The desktop opens a web page through xdg-open.
    const fs::path opened = recordCalls("xdg-open");
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());

    // File, then Left to the last menu, Help: "Help Center", then "Support".
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    key("Left");
    key("Down");
    key("Down");
    key("Return");

    EXPECT_TRUE(support::waitUntil([&] { return text(opened).find("/help?") != std::string::npos; }))
        << "opened: " << text(opened);
    EXPECT_NE(text(opened).find("reason=support"), std::string::npos);
}

} // namespace
} // namespace e2e
