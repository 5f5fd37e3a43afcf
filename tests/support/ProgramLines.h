#pragma once

// Lines that the shipped program logs on purpose, at info level, for the tests and benchmarks that wait for them.

namespace support {

/// Once its core has loaded the library; the count of items and the time follow.
inline constexpr char libraryLoadedLine[] = "[Library] The library is loaded: ";

} // namespace support
