#pragma once

#include <boost/thread/strict_lock.hpp>

namespace corvane::sqlite {

class Connection;

/// Holds a connection's recursive mutex for a scope: `Lock lock(*connection);`. Operations take it as proof that
/// the calling thread has the connection to itself.
using Lock = boost::strict_lock<Connection>;

} // namespace corvane::sqlite
