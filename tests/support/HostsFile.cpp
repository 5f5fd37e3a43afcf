#include "HostsFile.h"

#include "Files.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <sys/mount.h>

namespace support {

namespace {

constexpr char systemHosts[] = "/etc/hosts";

} // namespace

HostsFile::HostsFile(std::string_view lines)
{
    // Outside the sandbox this would change the names of the whole machine.
    if (!std::getenv("SANDBOX_ROOT"))
        throw std::runtime_error("a hosts file of its own needs the sandbox");
    const auto file = makeTemporaryFolder() / "hosts";
    writeFile(file, lines);
    if (mount(file.c_str(), systemHosts, nullptr, MS_BIND, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot mount a hosts file");
}

HostsFile::~HostsFile()
{
    umount2(systemHosts, MNT_DETACH);
}

} // namespace support
