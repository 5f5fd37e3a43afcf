#pragma once

#include <cstdint>

namespace corvane::tiktokreceiver {

/// Names one page load in the web view. There is only one view, so a later load takes it away from an
/// earlier one, whose owner must then neither read from the view nor close it.
using WorkingSessionId = std::uint64_t;

} // namespace corvane::tiktokreceiver
