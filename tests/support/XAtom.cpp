/*
 * Asks the X server for an atom and waits for the reply, which xcb allocates and the caller must
 * free.
 */
#include "XAtom.h"

#include <cstdlib>
#include <memory>

namespace support {

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace support
