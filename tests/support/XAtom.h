#pragma once

#include <xcb/xcb.h>

#include <string>

namespace support {

/// The X server's atom of that name, made if it has none yet; none if the server does not answer.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name);

} // namespace support
