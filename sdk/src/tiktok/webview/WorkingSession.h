#pragma once

#include <corvane/runtime/Controller.h>

#include <string>

namespace corvane::tiktokreceiver {

/// The use of one loaded page. Its fields, but for `lifetime`, belong to the async context's working strand.
struct WorkingSession
{
    /// Stopped when the session is finished.
    Controller lifetime;
    std::string url;
    /// Whether the page was scrolled or gave answers, after which a reload would lose the place in its list.
    bool listIsUnderWay = false;
    /// Set when the page has been opened again after its renderer ended with its list under way: its answers begin the
    /// list again. Taken by the reader of the list.
    bool pageReopened = false;
};

} // namespace corvane::tiktokreceiver
