#pragma once

#include "Process.h"

#include <filesystem>
#include <string>

namespace support {

/// The desktop's own notification daemon on the session bus, whose toasts stay until they are withdrawn, as in a
/// desktop's list of notifications. It records each toast that it shows as a line of its application name, title,
/// body and image, separated by "|".
class NotificationDaemon
{
public:
    NotificationDaemon();

    /// Every toast shown so far, withdrawn or not.
    std::string shown() const;
    /// How many of its toasts are on the screen now.
    static int displayed();

    /// What the daemon itself has said, for a failure's message.
    std::string errors() const { return m_daemon.errors(); }

private:
    std::filesystem::path m_folder;
    Process m_daemon;
};

} // namespace support
