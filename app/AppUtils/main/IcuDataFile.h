#pragma once

namespace AppUtils {

/// Returns only if the web engine's "icudtl.dat" lies beside the program. Otherwise it tells the user and ends the
/// process with exit code 1. GUI thread only.
void requireIcuDataFile();

} // namespace AppUtils
