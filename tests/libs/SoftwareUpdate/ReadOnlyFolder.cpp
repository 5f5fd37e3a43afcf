/*
 * Binds the folder over itself first, so that the read-only remount touches only that mount, not
 * its whole file system.
 */
#include "ReadOnlyFolder.h"

#include <support/Process.h>

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder))
{
    support::run({"mount", "--bind", m_folder, m_folder});
    support::run({"mount", "-o", "remount,bind,ro", m_folder});
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    support::run({"umount", m_folder});
}
