#include "LibraryWalk.h"
#include "WindowText.h"

#include <support/Desktop.h>

#include <algorithm>
#include <iostream>

namespace e2e {
namespace {

/// A place of the program in front of its main window, from which a click on the main window's close button must end
/// it as Quit does.
struct Place
{
    const char* name;
    /// Made before the program starts.
    std::function<void(class EndWalk&)> before;
    /// Opens the place, and waits until it shows.
    std::function<void(EndWalk&)> open;
};

class EndWalk : public LibraryWalk, public testing::WithParamInterface<Place>
{
public:
    /// The words of the main window, such as a heading of a page inside it.
    [[nodiscard]] bool mainWindowSays(const std::string& word) const
    {
        return support::waitUntil([&] {
            return std::ranges::any_of(windowWords(m_window), [&](const auto& found) { return found.first == word; });
        });
    }

    /// The table of places, each named for the test that runs it.
    static const std::vector<Place>& places();
};

const std::vector<Place>& EndWalk::places()
{
    static const std::vector<Place> table{
        {"nothing", [](EndWalk&) {}, [](EndWalk&) {}},
        {"settingsWarning", [](EndWalk&) { LibraryWalk::fill(home() / ".config/pelmora"); },
         [](EndWalk& walk) {
             ASSERT_FALSE(support::messageInFront(walk.m_window).empty()) << "no warning stands in front of the window";
         }},
        {"signInWindow",
         // The site's log-in form waits for the user, so that the sign-in window stays open.
         [](EndWalk& walk) {
             walk.m_site.change([](support::site::World& world) { world.loginFormSubmitsItself = false; });
         },
         [](EndWalk& walk) {
             walk.choose(Menu::Tools, 2);
             ASSERT_TRUE(walk.dialogShown("^Authorization$")) << "the sign-in window did not open";
             ASSERT_TRUE(support::waitUntil([&] { return !walk.m_site.requests("/login").empty(); }));
         }},
        {"preferences", [](EndWalk&) {},
         [](EndWalk& walk) {
             walk.choose(Menu::Tools, 3);
             ASSERT_TRUE(walk.mainWindowSays("Preferences")) << "the preferences did not open";
         }},
    };
    return table;
}

TEST_P(EndWalk, closingTheMainWindowEndsTheProgramFromEveryPlaceInFrontOfIt)
{
    const Place& place = GetParam();
    skipOnboarding(withoutPauses);
    place.before(*this);
    start();
    ASSERT_TRUE(coreLoaded());
    place.open(*this);

    const auto closing = std::chrono::steady_clock::now();
    support::clickClose(m_window);
    EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); }))
        << "the program did not end when its main window was closed";
    const std::chrono::duration<double> end = std::chrono::steady_clock::now() - closing;
    std::cout << "from the close to the end: " << end.count() << " s\n";
    // Judges the end: a clean one, or what stands in front of the window that stayed.
    close();
}

INSTANTIATE_TEST_SUITE_P(Places, EndWalk, testing::ValuesIn(EndWalk::places()),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
