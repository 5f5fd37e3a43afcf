#include "ExtractZip.h"

#include "OutputFile.h"
#include "SafeFolder.h"

#include <corvane/utils/Format.h>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace corvane::archive {

namespace fs = std::filesystem;

namespace {

using ZipHandle = std::shared_ptr<void>;

constexpr std::size_t nameBufferSize = 1024;
constexpr std::size_t copyBufferSize = 8192;
constexpr uLong utf8NameFlag = 0x800;
constexpr uLong dosReadOnly = 0x1;
constexpr int unixModeShift = 16;

/// minizip cannot open an archive without entries, which is nothing but its end record.
bool isEmptyArchive(const std::string& path)
{
    constexpr std::size_t endRecordSize = 22;
    std::ifstream file(path, std::ios::binary);
    std::array<char, endRecordSize> record{};
    if (!file.read(record.data(), record.size()) || file.peek() != std::ifstream::traits_type::eof())
        return false;
    const bool noEntries = record[8] == 0 && record[9] == 0 && record[10] == 0 && record[11] == 0;
    return std::memcmp(record.data(), "PK\x05\x06", 4) == 0 && noEntries;
}

/// Bytes of a name without the UTF-8 flag are taken as Latin-1.
std::string decodeName(const char* bytes, bool utf8)
{
    if (utf8)
        return bytes;
    std::string name;
    for (const char* byte = bytes; *byte != 0; ++byte) {
        const auto code = static_cast<unsigned char>(*byte);
        if (code < 0x80) {
            name += static_cast<char>(code);
            continue;
        }
        name += static_cast<char>(0xC0 | (code >> 6));
        name += static_cast<char>(0x80 | (code & 0x3F));
    }
    return name;
}

fs::perms entryMode(uLong externalAttributes)
{
    auto mode = static_cast<unsigned>((externalAttributes >> unixModeShift) & 0777) | 0440;
    if ((externalAttributes & dosReadOnly) == 0)
        mode |= 0220;
    return static_cast<fs::perms>(mode);
}

bool isLink(uLong externalAttributes)
{
    return S_ISLNK(static_cast<mode_t>(externalAttributes >> unixModeShift));
}

class ZipEntry
{
public:
    ZipEntry(minizipcxx::UnzipDelegate& delegate, unzFile zip, const SafeFolder& folder, UnpackBudget& budget)
        : m_delegate(delegate), m_zip(zip), m_folder(folder), m_budget(budget)
    {}

    int extract()
    {
        std::array<char, nameBufferSize> name{};
        std::array<char, nameBufferSize> extra{};
        const int code =
            unzGetCurrentFileInfo64(m_zip, &m_info, name.data(), name.size(), extra.data(), extra.size(), nullptr, 0);
        if (code != UNZ_OK)
            return fail(ZipReadError, format("error %1% with zipfile in unzGetCurrentFileInfo", code));
        if (m_info.size_filename >= nameBufferSize)
            return fail(ZipCreateError, "entry name is too long");

        m_name = decodeName(name.data(), (m_info.flag & utf8NameFlag) != 0);
        std::string error;
        const std::optional<fs::path> path = m_folder.entryPath(m_name, error);
        if (!path)
            return fail(ZipCreateError, error);
        if (m_name.back() == '/' || m_name.back() == '\\')
            return m_folder.makeDirectories(*path, error) ? ZipDone : fail(ZipCreateError, error);
        return isLink(m_info.external_fa) ? extractLink(*path) : extractFile(*path);
    }

private:
    int extractFile(const fs::path& path)
    {
        if (const int code = unzOpenCurrentFilePassword(m_zip, nullptr); code != UNZ_OK)
            return fail(ZipReadError, format("error %1% with zipfile in unzOpenCurrentFilePassword", code));
        OutputFile output;
        if (!openOutput(output, path)) {
            if (output.isDiskFull())
                return finishWith(ZipDiskFull, output.diskFullMessage());
            return finishWith(ZipCreateError, format("can't create file '%1%'", path.string()));
        }

        std::vector<char> buffer(copyBufferSize, 0);
        while (true) {
            const int count = unzReadCurrentFile(m_zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (count < 0)
                return finishWith(ZipReadError, format("error %1% with zipfile in unzReadCurrentFile", count));
            if (count == 0)
                break;
            if (!m_budget.take(static_cast<std::uint64_t>(count)))
                return finishWith(ZipTooLarge, m_budget.exceededMessage());
            if (!output.write(buffer.data(), static_cast<std::size_t>(count)))
                return finishWith(output.isDiskFull() ? ZipDiskFull : ZipWriteError, writeMessage(output));
        }
        // minizip checks the CRC only here, when the whole entry has been read.
        if (const int code = unzCloseCurrentFile(m_zip); code != UNZ_OK)
            return fail(ZipReadError, format("error %1% with zipfile in unzCloseCurrentFile", code));
        if (!output.commit(entryMode(m_info.external_fa)))
            return fail(output.isDiskFull() ? ZipDiskFull : ZipWriteError, writeMessage(output));
        return ZipDone;
    }

    /// A link's data is its target.
    int extractLink(const fs::path& path)
    {
        if (const int code = unzOpenCurrentFilePassword(m_zip, nullptr); code != UNZ_OK)
            return fail(ZipReadError, format("error %1% with zipfile in unzOpenCurrentFilePassword", code));
        std::array<char, SafeFolder::maxNameLength + 1> target{};
        const int count = unzReadCurrentFile(m_zip, target.data(), static_cast<unsigned>(target.size()));
        if (count < 0 || static_cast<std::size_t>(count) >= target.size())
            return finishWith(ZipReadError, format("error %1% with zipfile in unzReadCurrentFile", count));
        if (const int code = unzCloseCurrentFile(m_zip); code != UNZ_OK)
            return fail(ZipReadError, format("error %1% with zipfile in unzCloseCurrentFile", code));
        std::string error;
        if (!m_folder.makeLink(path, std::string(target.data(), static_cast<std::size_t>(count)), error))
            return fail(ZipCreateError, error);
        return ZipDone;
    }

    /// Archives without folder entries get their folders on the first failed open.
    bool openOutput(OutputFile& output, const fs::path& path)
    {
        if (output.open(path))
            return true;
        std::error_code code;
        if (fs::exists(path.parent_path(), code))
            return false;
        std::string error;
        if (!m_folder.makeDirectories(path.parent_path(), error))
            return false;
        return output.open(path);
    }

    static std::string writeMessage(const OutputFile& output)
    {
        return output.isDiskFull() ? output.diskFullMessage() : "error in writing extracted file";
    }

    int finishWith(int result, const std::string& message)
    {
        unzCloseCurrentFile(m_zip);
        return fail(result, message);
    }

    int fail(int result, const std::string& message)
    {
        m_delegate.error(message);
        return result;
    }

    minizipcxx::UnzipDelegate& m_delegate;
    unzFile m_zip;
    const SafeFolder& m_folder;
    UnpackBudget& m_budget;
    unz_file_info64 m_info{};
    std::string m_name;
};

int extractEntries(minizipcxx::UnzipDelegate& delegate, const ZipHandle& zip, const SafeFolder& folder,
                   UnpackBudget& budget)
{
    unz_global_info64 global{};
    if (const int code = unzGetGlobalInfo64(zip.get(), &global); code != UNZ_OK) {
        delegate.error(format("error %1% with zipfile in unzGetGlobalInfo", code));
        return ZipReadError;
    }
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (const int result = ZipEntry(delegate, zip.get(), folder, budget).extract(); result != ZipDone)
            return result;
        delegate.progress(static_cast<double>(i) * 100.0 / static_cast<double>(global.number_entry));
        if (delegate.isCancelled())
            return ZipCancelled;
        if (i + 1 == global.number_entry)
            break;
        if (const int code = unzGoToNextFile(zip.get()); code != UNZ_OK) {
            delegate.error(format("error %1% with zipfile in unzGoToNextFile", code));
            return ZipReadError;
        }
    }
    if (global.number_entry > 0)
        delegate.progress(100.0);
    return ZipDone;
}

} // namespace

int extractZip(minizipcxx::UnzipDelegate& delegate, const std::string& archivePath, const std::string& outputFolder,
               const UnpackBudget::Limits& limits)
{
    const ZipHandle zip(unzOpen64(archivePath.c_str()), [](unzFile handle) {
        if (handle != nullptr)
            unzClose(handle);
    });
    if (!zip)
        return isEmptyArchive(archivePath) ? ZipDone : ZipOpenError;
    try {
        UnpackBudget budget(limits, archivePath);
        return extractEntries(delegate, zip, SafeFolder(outputFolder), budget);
    } catch (const std::exception& exception) {
        delegate.error(exception.what());
        return ZipException;
    }
}

} // namespace corvane::archive
