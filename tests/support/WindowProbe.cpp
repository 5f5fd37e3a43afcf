#include "WindowProbe.h"

#include "Wait.h"
#include "XAtom.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace support {
namespace {

using WindowId = std::uint32_t;

constexpr WindowId noWindow = XCB_WINDOW_NONE;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply)
{
    return {reply, &std::free};
}

/// The probe that watches now, for the desktop's functions to tell it of their claims and steps.
std::mutex currentMutex;
WindowProbe* current = nullptr;

} // namespace

class WindowProbe::Watch
{
public:
    Watch() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect), m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        if (xcb_connection_has_error(m_connection.get()))
            throw std::runtime_error("no X server for the window probe");
        xcb_connection_t* connection = m_connection.get();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
        // A window of the probe's own, never mapped, to which it sends itself the marks of `catchUp`.
        m_own = xcb_generate_id(connection);
        xcb_create_window(connection, 0, m_own, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_markAtom = atom(connection, "SUPPORT_WINDOW_PROBE_MARK");
        m_pidAtom = atom(connection, "_NET_WM_PID");
        m_leaderAtom = atom(connection, "WM_CLIENT_LEADER");
        m_nameAtom = atom(connection, "_NET_WM_NAME");
        m_utf8Atom = atom(connection, "UTF8_STRING");
        m_focus = inputFocus();
        m_thread = std::thread([this] { watch(); });
    }

    ~Watch()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_stop);
    }

    void follow(pid_t program)
    {
        const std::scoped_lock lock(m_mutex);
        m_programs.insert(program);
        m_step = "the start of process " + std::to_string(program);
    }

    void claim(WindowId window)
    {
        const std::scoped_lock lock(m_mutex);
        m_claimed.insert(window);
    }

    void noteStep(const std::string& step)
    {
        const std::scoped_lock lock(m_mutex);
        m_step = step;
    }

    std::vector<WindowEvent> events()
    {
        catchUp();
        const std::scoped_lock lock(m_mutex);
        return m_events;
    }

    bool claimed(WindowId window)
    {
        const std::scoped_lock lock(m_mutex);
        return m_claimed.contains(window);
    }

private:
    /// What the probe knows of a window that the X server made after its start.
    struct Known
    {
        bool popup = false;
    };

    /// Returns once the probe's thread has handled every event that the X server sent before the call: the server
    /// sends the mark after them.
    void catchUp()
    {
        std::unique_lock lock(m_mutex);
        const std::uint32_t mark = ++m_marksSent;
        lock.unlock();
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_own;
        event.type = m_markAtom;
        event.data.data32[0] = mark;
        // With no mask, the event goes to the window's maker: this connection.
        xcb_send_event(m_connection.get(), 0, m_own, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection.get());
        lock.lock();
        if (!m_caughtUp.wait_for(lock, patience, [&] { return m_marksSeen >= mark; }))
            throw std::runtime_error("the window probe's thread handles no events");
    }

    void watch()
    {
        pthread_setname_np(pthread_self(), "probe-windows");
        xcb_connection_t* connection = m_connection.get();
        pollfd sources[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_stop, POLLIN, 0}};
        while (!xcb_connection_has_error(connection)) {
            // Events that arrived while a reply was awaited wait in the connection's queue, not on its socket.
            while (const auto event = own(xcb_poll_for_event(connection)))
                handle(*event);
            ::poll(sources, std::size(sources), -1);
            if (sources[1].revents != 0)
                return;
        }
    }

    void handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & ~0x80) {
        case XCB_CREATE_NOTIFY:
            return handleCreated(reinterpret_cast<const xcb_create_notify_event_t&>(event));
        case XCB_DESTROY_NOTIFY:
            m_known.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            return;
        case XCB_MAP_NOTIFY:

            return handleMapped(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
        case XCB_FOCUS_IN:
            return handleFocus();
        case XCB_CLIENT_MESSAGE:
            return handleMark(reinterpret_cast<const xcb_client_message_event_t&>(event));
        default:
            return;
        }
    }

    /// A new window of the screen. It may have been mapped and given the keyboard before the probe learnt of it.
    void handleCreated(const xcb_create_notify_event_t& created)
    {
        if (created.parent != m_root || created.window == m_own)
            return;
        m_known[created.window] = {.popup = created.override_redirect != 0};
        // Watched wherever the window manager puts it, in a frame of its own most often.
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(m_connection.get(), created.window, XCB_CW_EVENT_MASK, &events);
        xcb_connection_t* connection = m_connection.get();
        const auto attributes = own(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, created.window), nullptr));
        if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            handleMapped(created.window);
            handleFocus();
        }
    }

    void handleMapped(WindowId window)
    {
        const auto known = m_known.find(window);
        if (known == m_known.end() || !isFollowed(window))
            return;
        record(WindowEvent::Kind::Mapped, window, known->second);
    }

    void handleFocus()
    {
        const WindowId focus = topLevelOf(inputFocus());
        if (focus == m_focus)
            return;
        m_focus = focus;
        if (const auto known = m_known.find(focus); known != m_known.end() && isFollowed(focus))
            record(WindowEvent::Kind::Focused, focus, known->second);
    }

    void handleMark(const xcb_client_message_event_t& message)
    {
        if (message.type != m_markAtom)
            return;
        const std::scoped_lock lock(m_mutex);
        m_marksSeen = std::max(m_marksSeen, message.data.data32[0]);
        m_caughtUp.notify_all();
    }

    void record(WindowEvent::Kind kind, WindowId window, const Known& known)
    {
        WindowEvent event{.kind = kind, .window = describeWindow(window, known)};
        const std::scoped_lock lock(m_mutex);
        event.step = m_step;
        m_events.push_back(std::move(event));
    }

    SeenWindow describeWindow(WindowId window, const Known& known)
    {
        SeenWindow seen{.id = window, .popup = known.popup};
        // WM_CLASS holds the instance's name and then the class's, each ended by a zero.
        const std::string classes = text(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (const auto end = classes.find('\0'); end != std::string::npos)
            seen.className = classes.substr(end + 1, classes.find('\0', end + 1) - end - 1);
        seen.transientFor = firstWord(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        seen.leader = firstWord(window, m_leaderAtom, XCB_ATOM_WINDOW);
        seen.title = text(window, m_nameAtom, m_utf8Atom);
        if (seen.title.empty())
            seen.title = text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        xcb_connection_t* connection = m_connection.get();
        if (const auto geometry =
                own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr))) {
            seen.width = geometry->width;
            seen.height = geometry->height;
        }
        return seen;
    }

    bool isFollowed(WindowId window)
    {
        const std::uint32_t program = firstWord(window, m_pidAtom, XCB_ATOM_CARDINAL);
        const std::scoped_lock lock(m_mutex);
        return program != 0 && m_programs.contains(pid_t(program));
    }

    /// The first value of a property of 32-bit items, such as a window or a number; 0 if there is none.
    std::uint32_t firstWord(WindowId window, xcb_atom_t name, xcb_atom_t type)
    {
        const std::string bytes = text(window, name, type);
        std::uint32_t word = 0;
        if (bytes.size() >= sizeof word)
            std::memcpy(&word, bytes.data(), sizeof word);
        return word;
    }

    /// The window that holds the keyboard, or none.
    WindowId inputFocus()
    {
        xcb_connection_t* connection = m_connection.get();
        const auto focus = own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return focus ? focus->focus : noWindow;
    }

    /// The window made on the screen's root that holds `window`, as a program's top-level one holds its parts; none if
    /// the probe knows no such window.
    WindowId topLevelOf(WindowId window)
    {
        xcb_connection_t* connection = m_connection.get();
        while (window != noWindow && window != m_root && !m_known.contains(window)) {
            const auto tree = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            window = tree ? tree->parent : noWindow;
        }
        return m_known.contains(window) ? window : noWindow;
    }

    /// The bytes of a property; empty if the window lacks it or has gone.
    std::string text(WindowId window, xcb_atom_t name, xcb_atom_t type)
    {
        constexpr std::uint32_t enoughWords = 1024;
        xcb_connection_t* connection = m_connection.get();
        const auto reply = own(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, enoughWords), nullptr));
        if (!reply)
            return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return {bytes, std::size_t(xcb_get_property_value_length(reply.get()))};
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    const int m_stop;
    xcb_window_t m_root = 0;
    xcb_window_t m_own = 0;
    xcb_atom_t m_markAtom = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_leaderAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    xcb_atom_t m_utf8Atom = 0;

    // The probe's thread alone.
    std::map<WindowId, Known> m_known;
    WindowId m_focus = noWindow;

    std::mutex m_mutex;
    std::condition_variable m_caughtUp;
    std::uint32_t m_marksSent = 0;
    std::uint32_t m_marksSeen = 0;
    std::set<pid_t> m_programs;
    std::set<WindowId> m_claimed;
    std::string m_step = "the start of the probe";
    std::vector<WindowEvent> m_events;

    std::thread m_thread;
};

WindowProbe::WindowProbe() : m_watch(std::make_unique<Watch>())
{
    const std::scoped_lock lock(currentMutex);
    current = this;
}

WindowProbe::~WindowProbe()
{
    const std::scoped_lock lock(currentMutex);
    if (current == this)
        current = nullptr;
}

void WindowProbe::follow(pid_t program)
{
    m_watch->follow(program);
}

std::vector<WindowEvent> WindowProbe::events()
{
    return m_watch->events();
}

std::vector<std::string> WindowProbe::strays()
{
    std::vector<std::string> lines;
    for (const WindowEvent& event : events()) {
        const SeenWindow& window = event.window;
        // A dialog, message or pop-up belongs to its parent, or to its whole program where it has none.
        const bool ofAClaimedOne =
            window.transientFor != 0 && (window.transientFor == window.leader || m_watch->claimed(window.transientFor));
        if (!m_watch->claimed(window.id) && !ofAClaimedOne)
            lines.push_back(describe(event));
    }
    return lines;
}

void WindowProbe::claim(const std::string& window)
{
    const std::scoped_lock lock(currentMutex);
    if (current && !window.empty())
        current->m_watch->claim(static_cast<WindowId>(std::stoul(window)));
}

void WindowProbe::noteStep(const std::string& step)
{
    const std::scoped_lock lock(currentMutex);
    if (current)
        current->m_watch->noteStep(step);
}

std::string describe(const WindowEvent& event)
{
    const SeenWindow& window = event.window;
    const std::string what = event.kind == WindowEvent::Kind::Mapped ? "mapped" : "took the keyboard";
    return std::string(window.popup ? "pop-up " : "window ") + std::to_string(window.id) + " of class \"" +
           window.className + "\", " + std::to_string(window.width) + "x" + std::to_string(window.height) +
           ", titled \"" + window.title + "\", " + what + " at " + event.step;
}

} // namespace support
