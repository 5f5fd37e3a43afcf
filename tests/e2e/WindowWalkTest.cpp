#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Wait.h>

#include <QRect>

#include <cstdlib>
#include <regex>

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

/// The two numbers that `pattern` finds in `text`, such as a width and a height.
QSize numbersIn(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern)))
        return {};
    return {std::stoi(match[1]), std::stoi(match[2])};
}

/// The smallest size that the window lets the window manager give it, in the screen's pixels.
QSize minimumSize(const std::string& window)
{
    return numbersIn(support::run({"xprop", "-id", window, "WM_NORMAL_HINTS"}), R"(minimum size: (\d+) by (\d+))");
}

/// Where the window lies on the screen with the frame that the window manager draws around it, in the screen's
/// pixels.
QRect placeOf(const std::string& window)
{
    const std::string geometry = support::run({"xdotool", "getwindowgeometry", window});
    const QSize position = numbersIn(geometry, R"(Position: (-?\d+),(-?\d+))");
    const QRect inside(QPoint(position.width(), position.height()), numbersIn(geometry, R"(Geometry: (\d+)x(\d+))"));
    std::smatch match;
    const std::string extents = support::run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    if (!std::regex_search(extents, match, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))")))
        return inside;
    return inside.marginsAdded(
        QMargins(std::stoi(match[1]), std::stoi(match[3]), std::stoi(match[2]), std::stoi(match[4])));
}

std::string describe(const QRect& rect)
{
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " + std::to_string(rect.x()) +
           "," + std::to_string(rect.y());
}

struct Scale
{
    const char* factor;
    /// What the window's minimum has to fit, in the screen's pixels.
    QSize room;
};

void PrintTo(const Scale& scale, std::ostream* out)
{
    *out << scale.factor;
}

std::string scaleName(const testing::TestParamInfo<Scale>& info)
{
    static const char* const names[] = {"single", "double", "triple"};
    return names[info.param.factor[0] - '1'];
}

class AtTheScale : public ProgramTest, public testing::WithParamInterface<Scale>
{};

TEST_P(AtTheScale, theWindowCanBeMadeSmallEnoughAndItsDialogsStayOnTheScreen)
{
    const QRect screen(0, 0, 1440, 900);
    setenv("QT_SCALE_FACTOR", GetParam().factor, 1);
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    const QSize minimum = minimumSize(m_window);
    EXPECT_FALSE(minimum.isEmpty());
    EXPECT_TRUE(QRect({}, GetParam().room).contains(QRect({}, minimum)))
        << "a minimum of " << minimum.width() << "x" << minimum.height();
    // The window manager adds its frame once the window is shown, and the window then makes room for it.
    EXPECT_TRUE(support::waitUntil([&] { return screen.contains(placeOf(m_window)); })) << describe(placeOf(m_window));
    shoot(std::string("scale-") + GetParam().factor + "-main");

    // Help, the last menu; Up goes to its last entry, "About".
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    for (int menu = 0; menu < 5; ++menu)
        key("Right");
    key("Up");
    key("Return");
    const std::string about = shownDialog("^About Pelmora$");
    ASSERT_FALSE(about.empty());
    EXPECT_TRUE(support::waitUntil([&] { return screen.contains(placeOf(about)); })) << describe(placeOf(about));
    shoot(std::string("scale-") + GetParam().factor + "-about");
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(dialogGone("^About Pelmora$"));
}

// At 300 % on a screen of 1440 by 900 the first screen is larger than the window: it scrolls, each way, to the control
// that the keyboard reaches.
TEST_F(WindowWalk, theFirstScreenScrollsToWhatTheKeyboardReachesWhereTheScaleMakesItLargerThanTheWindow)
{
    setenv("QT_SCALE_FACTOR", "3", 1);
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    ASSERT_TRUE(waitForWord(m_window, "Paste")) << "the search field is not in view";
    // The Backup block, on the left; then, past its field, the Single Video block on the right, whose description
    // lies below the window's edge until it is scrolled to.
    key("Tab");
    EXPECT_TRUE(waitForWord(m_window, "Backup")) << "the Backup block is not in view";
    key("Tab");
    key("Tab");
    EXPECT_TRUE(waitForWord(m_window, "individual")) << "the Single Video block is not in view";
    shoot("scale-3-single-video-block");
}

// At 100 % an 800 by 600 window; at 200 % and 300 % the whole screen of 1440 by 900 and no more.
INSTANTIATE_TEST_SUITE_P(, AtTheScale,
                         testing::Values(Scale{"1", {800, 600}}, Scale{"2", {1440, 900}}, Scale{"3", {1440, 900}}),
                         scaleName);

} // namespace
} // namespace e2e
