#include <support/OwnerPermissions.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace support {
namespace {

constexpr unsigned overrides = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

/// Both capabilities lie in the first of the two words of the set. False if the kernel refuses.
bool changeEffective(bool keep)
{
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective = keep ? data[0].effective | (data[0].permitted & overrides) : data[0].effective & ~overrides;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

OwnerPermissions::OwnerPermissions()
{
    if (!changeEffective(/*keep=*/false))
        throw std::system_error(errno, std::generic_category(), "capset");
}

OwnerPermissions::~OwnerPermissions()
{
    changeEffective(/*keep=*/true);
}

} // namespace support
