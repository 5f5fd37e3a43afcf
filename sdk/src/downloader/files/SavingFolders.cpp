#include "files/SavingFolders.h"

#include "files/FilesystemHelper.h"
#include "files/PartFile.h"

namespace corvane::dravelin {

bool SavingFolders::prepare(const std::string& path)
{
    if (!m_libraryInPlace() || !FilesystemHelper::createSavingDirectory(path))
        return false;

    const std::lock_guard lock(m_mutex);
    if (m_cleared.insert(path).second) {
        PartFile::removeLeftovers(path);
        PartFile::removeLeftovers(FilesystemHelper::coverFolder(path));
    }
    return true;
}

} // namespace corvane::dravelin
