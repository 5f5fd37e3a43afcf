#pragma once

#include <memory>

namespace support {

/// The tray of a desktop panel, as far as programs can tell: it owns the X selection by which they find a tray, and
/// counts the icons that they ask it to take in. It draws nothing. Needs an X server, such as the sandbox's desktop.
class SystemTray
{
public:
    /// Throws if there is no X server, or if another tray is there already.
    SystemTray();
    ~SystemTray();

    /// How many icons programs have asked to be docked so far.
    int dockRequests();

private:
    struct Display;
    std::unique_ptr<Display> m_display;
    int m_dockRequests = 0;
};

} // namespace support
