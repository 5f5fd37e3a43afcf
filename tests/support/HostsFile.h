#pragma once

#include <string_view>

namespace support {

/// Puts a hosts file of the given lines in place of the sandbox's, for this process, until it goes. A proxy that
/// was started before keeps the sandbox's names, so that a test can have names that only the proxy can look up.
class HostsFile
{
public:
    explicit HostsFile(std::string_view lines);
    ~HostsFile();
    HostsFile(const HostsFile&) = delete;
    HostsFile& operator=(const HostsFile&) = delete;
};

} // namespace support
