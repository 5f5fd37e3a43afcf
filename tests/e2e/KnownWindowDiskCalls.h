#pragma once

namespace e2e {

/// The faults known to keep the window's thread on the disk once the window has shown, each waiting for its own mend:
/// a walk that meets one names it in `ProgramTest::m_knownWindowDiskCalls`.
namespace knownWindowDiskCalls {
inline constexpr char updateFolders[] =
    "the update manager makes its work folders and looks at the program's folder on "
    "the window's thread (SoftwareUpdate::Manager)";
} // namespace knownWindowDiskCalls

} // namespace e2e
