#include "ProgramTest.h"

#include <support/Wait.h>

namespace e2e {
namespace {

using WindowWalk = ProgramTest;

TEST_F(WindowWalk, aboutOpensFromTheHelpMenuAsAWindowOfItsOwnAndEscapeClosesIt)
{
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());

    // Help, the last menu; Up goes to its last entry, "About".
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    for (int menu = 0; menu < 5; ++menu)
        key("Right");
    key("Up");
    key("Return");
    ASSERT_TRUE(dialogShown("^About Pelmora$"));

    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(dialogGone("^About Pelmora$"));
    EXPECT_TRUE(support::waitUntil([&] { return mainWindowActive(); }));
}

} // namespace
} // namespace e2e
