/*
 * Creates the folder, since a mount point must exist, then mounts a size-limited tmpfs there until
 * the destructor unmounts it.
 */
#include "SmallDisk.h"

#include <support/Process.h>

SmallDisk::SmallDisk(std::filesystem::path folder, const std::string& size) : m_folder(std::move(folder))
{
    std::filesystem::create_directories(m_folder);
    support::run({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", m_folder});
}

SmallDisk::~SmallDisk()
{
    support::run({"umount", m_folder});
}
