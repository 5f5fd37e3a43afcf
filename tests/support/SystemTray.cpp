/*
 * Takes the X selection that marks a screen's tray, announces itself, and counts the dock requests
 * that arrive. No thread reads events: they queue on the connection until `dockRequests` drains
 * them. Everything hangs on that one connection, which the constructor opens and the destructor
 * closes.
 */
#include "SystemTray.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace support {
namespace {

/// What a program asks of the tray, in the first data word after the time.
constexpr std::uint32_t requestDock = 0;

// xcb allocates replies with malloc and leaves freeing them to the caller.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 makes the server create an atom that does not exist yet, so a missing reply means that the
// request failed. Each call waits for a round trip.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr),
        &std::free);
    if (!reply)
        throw std::runtime_error("the X server has no atom " + name);
    return reply->atom;
}

xcb_screen_t* screenAt(xcb_connection_t* connection, int number)
{
    // Screens can only be reached by stepping: number 0 takes the first as it stands, number 1
    // steps once.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem > 0 && number > 0; --number)
        xcb_screen_next(&screens);
    return screens.data;
}

} // namespace

struct SystemTray::Display
{
    xcb_connection_t* connection = nullptr;
    xcb_atom_t opcode = XCB_ATOM_NONE;
};

SystemTray::SystemTray() : m_display(std::make_unique<Display>())
{
    int screenNumber = 0;
    xcb_connection_t* connection = m_display->connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        throw std::runtime_error("no X server for the tray");
    xcb_screen_t* screen = screenAt(connection, screenNumber);

    const xcb_window_t window = xcb_generate_id(connection);
    // The window is never mapped, so nothing shows; it exists to own the selection and to be the
    // address for requests.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Each screen has a selection of its own: screen 0 gives `_NET_SYSTEM_TRAY_S0`.
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    m_display->opcode = atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    if (!owner || owner->owner != window)
        throw std::runtime_error("another tray is there");

    // Programs that started before the tray learn of it from this message.
    xcb_client_message_event_t announcement{
        .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = screen->root, .type = atom(connection, "MANAGER")};
    announcement.data.data32[0] = XCB_CURRENT_TIME;
    announcement.data.data32[1] = selection;
    announcement.data.data32[2] = window;
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announcement));
    // xcb buffers requests, and no reply is awaited after the announcement, so without this it
    // could stay unsent.
    xcb_flush(connection);
}

SystemTray::~SystemTray()
{
    // The server then destroys the window, which gives up the selection too.
    xcb_disconnect(m_display->connection);
}

int SystemTray::dockRequests()
{
    // Polling does not block: a request still on its way is counted by a later call. Other events
    // are dropped here as well.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_display->connection)) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // The top bit marks an event sent by another client, as dock requests are: 161 without 128
        // gives 33, a client message.
        if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && message->type == m_display->opcode &&
            message->data.data32[1] == requestDock)
            ++m_dockRequests;
        std::free(event);
    }
    return m_dockRequests;
}

} // namespace support
