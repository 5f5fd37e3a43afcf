#include <support/Desktop.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/XAtom.h>

#include <gmock/gmock.h>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using support::Command;

constexpr xcb_keysym_t f4Symbol = 0xffc1;
constexpr std::uint8_t accessDenied = 10;

/// A client of the desktop's X server that tells whether Alt+F4, the window manager's Close, is held by another
/// client: the server refuses to grant a key to a second client while one holds it.
class Shortcut
{
public:
    Shortcut() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()))
            throw std::runtime_error("no X server");
        const xcb_setup_t* setup = xcb_get_setup(m_connection.get());
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_f4 = keyOf(f4Symbol, setup);
    }

    /// Whether another client holds Alt+F4 now. If none did, this one held it for a moment.
    bool heldByAnother()
    {
        xcb_connection_t* connection = m_connection.get();
        const xcb_void_cookie_t grab =
            xcb_grab_key_checked(connection, 0, m_root, XCB_MOD_MASK_1, m_f4, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, grab),
                                                                               &std::free);
        if (error)
            return error->error_code == accessDenied;
        xcb_ungrab_key(connection, m_f4, m_root, XCB_MOD_MASK_1);
        xcb_flush(connection);
        return false;
    }

private:
    xcb_keycode_t keyOf(xcb_keysym_t symbol, const xcb_setup_t* setup) const
    {
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(
                m_connection.get(), xcb_get_keyboard_mapping(m_connection.get(), setup->min_keycode, count), nullptr),
            &std::free);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int index = 0; index < xcb_get_keyboard_mapping_keysyms_length(map.get()); ++index) {
            if (symbols[index] == symbol)
                return static_cast<xcb_keycode_t>(setup->min_keycode + index / map->keysyms_per_keycode);
        }
        throw std::runtime_error("the key map has no F4");
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_f4 = 0;
};

/// Returns once the window manager has handled every event that came before this call: it handles them in turn, and
/// a switch of the desktop shows when it has come to this one.
void windowManagerCaughtUp()
{
    const std::string before = support::run({"xdotool", "get_desktop"});
    support::run({"xdotool", "set_desktop", "--relative", "1"});
    ASSERT_TRUE(support::waitUntil([&] { return support::run({"xdotool", "get_desktop"}) != before; }));
}

TEST(DesktopSandbox, TheWindowManagerKeepsItsShortcutsThroughTheFirstKeyAndEveryChangeOfTheKeyMap)
{
    ASSERT_TRUE(Shortcut().heldByAnother()) << "the window manager has no Alt+F4";
    // The first key typed through the test extension switches the server's keyboard to its device, and xdotool
    // lends a spare key to a character outside the key map: the server reports either as a change of the keyboard.
    for (const Command& change : {Command{"xdotool", "key", "shift"}, Command{"xdotool", "type", "ŧ"}}) {
        std::atomic<bool> settled = false;
        std::atomic<int> gaps = 0;
        std::thread probe([&] {
            Shortcut shortcut;
            while (!settled)
                gaps += !shortcut.heldByAnother();
        });
        support::run(change);
        windowManagerCaughtUp();
        settled = true;
        probe.join();
        EXPECT_EQ(gaps, 0) << "an Alt+F4 would have missed the window manager around: "
                           << testing::PrintToString(change);
    }
}

/// A window and a modal message of the same program in front of it, made as a toolkit makes them, for as long as the
/// object lives. The message can be taken away from any thread.
class WindowAndMessage
{
public:
    WindowAndMessage() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()))
            throw std::runtime_error("no X server");
        const xcb_window_t leader = newWindow();
        m_window = newWindow();
        m_message = newWindow();
        for (const xcb_window_t window : {m_window, m_message})
            setProperty(window, "WM_CLIENT_LEADER", XCB_ATOM_WINDOW, leader);
        setProperty(m_message, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, m_window);
        setProperty(m_message, "_NET_WM_STATE", XCB_ATOM_ATOM,
                    support::atom(m_connection.get(), "_NET_WM_STATE_MODAL"));
        xcb_map_window(m_connection.get(), m_window);
        xcb_map_window(m_connection.get(), m_message);
        xcb_flush(m_connection.get());
    }

    std::string window() const { return std::to_string(m_window); }
    std::string message() const { return std::to_string(m_message); }

    void takeMessageAway()
    {
        xcb_destroy_window(m_connection.get(), m_message);
        xcb_flush(m_connection.get());
    }

private:
    xcb_window_t newWindow()
    {
        xcb_connection_t* connection = m_connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        return window;
    }

    void setProperty(xcb_window_t window, const std::string& name, xcb_atom_t type, std::uint32_t value)
    {
        xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, window, support::atom(m_connection.get(), name),
                            type, 32, 1, &value);
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_window = 0;
    xcb_window_t m_message = 0;
};

// A message in front of a window may go at any moment while the test world asks for the window, between its look at
// what stands in front and the window manager's answer: the window then gets the keyboard, and no request names a
// window that has gone. Swept over seeded moments, each named where it fails.
TEST(DesktopSandbox, AMessageThatGoesWhileItsWindowIsAskedForLeavesTheKeyboardToTheWindow)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        WindowAndMessage shown;
        ASSERT_EQ(support::messageInFront(shown.window()), shown.message()) << "seed " << seed;
        std::mt19937 random(seed);
        const std::chrono::microseconds moment(std::uniform_int_distribution(0, 20'000)(random));
        std::thread going([&] {
            std::this_thread::sleep_for(moment);
            shown.takeMessageAway();
        });
        std::string front;
        EXPECT_NO_THROW(front = support::activateFront(shown.window())) << "seed " << seed;
        going.join();
        EXPECT_TRUE(front == shown.window() || front == shown.message()) << front << ", seed " << seed;
        EXPECT_NO_THROW(support::activateWindow(shown.window())) << "seed " << seed;
    }
}

/// The command that the README gives for trying the program by hand, as `scripts/try` runs it once it has built, with
/// `program` in the place of the program.
Command tryCommand(const Command& program)
{
    const std::string build = PELMORA_BINARY_DIR;
    Command command{build + "/sandbox/run", "--display", build + "/bin/stand_in_site"};
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

TEST(DesktopSandbox, TheProgramTriedByHandRunsOnTheCallersDisplayAgainstTheStandInSite)
{
    // What the program meets there: a sample account of the stand-in under the service's own name, over verified TLS,
    // and the display of whoever ran the command.
    const std::string seen =
        support::run(tryCommand({"sh", "-c", "curl -sS https://www.tiktok.com/@alice && echo && echo \"$DISPLAY\""}));
    EXPECT_THAT(seen, testing::HasSubstr("alice"));
    EXPECT_THAT(seen, testing::EndsWith("\n" + std::string(std::getenv("DISPLAY")) + "\n"));
    // The README's link of a single post leads to its page.
    EXPECT_EQ(support::run(tryCommand(
                  {"curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}", "https://www.tiktok.com/@alice/video/124"})),
              "200");

    support::Process program(tryCommand({std::string(PELMORA_BINARY_DIR) + "/bin/pelmora"}));
    EXPECT_TRUE(support::waitUntil([] { return !support::shownWindow("Pelmora").empty(); }))
        << program.output() << program.errors();
    program.signal(SIGTERM);
    program.wait();
}

// A home that SANDBOX_HOME names outlives its run, as trying the program by hand needs to quit and start again; the
// web engine's trust store in it is made anew for each run's own authority.
TEST(DesktopSandbox, AKeptHomeOutlivesItsRunAndTrustsEachRunsOwnAuthority)
{
    const std::string kept = std::string(std::getenv("TMPDIR")) + "/kept-home";
    const auto inKeptHome = [&](const std::string& script) {
        Command command = tryCommand({"sh", "-c", script});
        command.insert(command.begin(), {"env", "SANDBOX_HOME=" + kept});
        return support::run(command);
    };
    inKeptHome("echo kept >\"$HOME/mark\"");
    const std::string second = inKeptHome("cat \"$HOME/mark\" 2>/dev/null || echo missing; "
                                          "certutil -d \"sql:$HOME/.pki/nssdb\" -L | grep -c sandbox; "
                                          "curl -sS https://www.tiktok.com/@alice >/dev/null && echo served");
    EXPECT_EQ(second, "kept\n1\nserved\n");
}

} // namespace
