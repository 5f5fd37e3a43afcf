/*
 * Unpacks a 7z archive into a folder with libarchive, entry by entry. extract7z sets a UTF-8
 * locale for the thread and starts a SevenZipRun, which reads the archive twice: once to count the
 * entries, once to extract them. Each name goes through SafeFolder before anything is created, and
 * file data goes through the UnpackBudget into an OutputFile that is committed only when complete.
 * Failures reach the delegate as one message and the caller as a result code.
 */
#include "Extract7z.h"

#include "OutputFile.h"
#include "SafeFolder.h"

#include <corvane/utils/Format.h>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace corvane::archive {

namespace fs = std::filesystem;

namespace {

using Reader = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

/// In the C locale the reader gives no name for one that is not ASCII.
class Utf8Locale
{
public:
    // If the system lacks this locale the result is null, and the thread keeps the locale it had.
    Utf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr))
    {
        // uselocale affects the calling thread only, so other threads keep their own locale.
        if (m_locale != nullptr)
            m_previous = uselocale(m_locale);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;
    ~Utf8Locale()
    {
        if (m_locale == nullptr)
            return;
        // The previous locale goes back first, because a locale still in use must not be freed.
        uselocale(m_previous);
        freelocale(m_locale);
    }

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

Reader openReader(const std::string& path)
{
    Reader reader(archive_read_new(), &archive_read_free);
    // No other format is enabled, so an archive of another kind is refused whatever its file name
    // says.
    archive_read_support_format_7zip(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK)
        return Reader(nullptr, &archive_read_free);
    return reader;
}

// Works through one archive. Every failure found here passes through fail, which tells the
// delegate and returns the code; callers hand that code up unchanged, so one failure is not
// reported twice.
class SevenZipRun
{
public:
    SevenZipRun(lzmacxx::DecodeDelegate& delegate, const std::string& archivePath, const std::string& outputFolder,
                const UnpackBudget::Limits& limits)
        : m_delegate(delegate), m_archivePath(archivePath), m_folder(outputFolder), m_budget(limits, archivePath)
    {}

    int run()
    {
        // Opened only to obtain errno for a file that is missing or cannot be read, and closed
        // again at once.
        if (const int descriptor = ::open(m_archivePath.c_str(), O_RDONLY); descriptor < 0)
            return fail(SevenZipReadError, format("Error %1% with 7z file in InFile_Open", errno));
        else
            ::close(descriptor);

        // A first pass counts the entries for the progress.
        const std::optional<std::size_t> count = countEntries();
        if (!count)
            return fail(SevenZipReadError, openingError());
        // The first reader has run to the end and cannot be rewound, so extraction starts with a
        // new one.
        Reader reader = openReader(m_archivePath);
        if (!reader)
            return fail(SevenZipReadError, openingError());
        // An archive without entries skips the loop, so there is no division by zero, and it
        // counts as done without any progress report.
        for (std::size_t i = 0; i < *count; ++i) {
            archive_entry* entry = nullptr;
            if (archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK)
                return fail(SevenZipReadError, extractingError(reader.get()));
            if (const int result = extractEntry(reader.get(), entry); result != SevenZipDone)
                return result;
            m_delegate.progress(static_cast<double>(i + 1) * 100.0 / static_cast<double>(*count));
            // Asked after the last entry too, so a run can end as cancelled although every entry
            // was extracted.
            if (m_delegate.isCancelled())
                return SevenZipCancelled;
        }
        return SevenZipDone;
    }

private:
    std::optional<std::size_t> countEntries()
    {
        Reader reader = openReader(m_archivePath);
        if (!reader)
            return std::nullopt;
        std::size_t count = 0;
        archive_entry* entry = nullptr;
        int status = ARCHIVE_OK;
        while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK)
            ++count;
        // Anything but the regular end fails the count, even a mere warning, since that stops the
        // loop as well.
        if (status != ARCHIVE_EOF)
            return std::nullopt;
        return count;
    }

    int extractEntry(struct archive* reader, archive_entry* entry)
    {
        const char* utf8Name = archive_entry_pathname_utf8(entry);
        // The name is null when it cannot be converted, and a std::string must not be built from
        // null.
        const std::string name = utf8Name != nullptr ? utf8Name : "";
        std::string error;
        // From here on only the returned path is used to create things; the name from the archive
        // serves for messages.
        const std::optional<fs::path> path = m_folder.entryPath(name, error);
        if (!path)
            return fail(SevenZipCreateError, error);

        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            return m_folder.makeDirectories(*path, error) ? SevenZipDone : fail(SevenZipCreateError, error);
        case AE_IFLNK:
            return makeLink(entry, *path);
        case AE_IFREG:
            return writeFile(reader, entry, *path);
        default:
            return fail(SevenZipCreateError, format("entry '%1%' is neither a file, a folder nor a link", name));
        }
    }

    int makeLink(archive_entry* entry, const fs::path& path)
    {
        const char* target = archive_entry_symlink_utf8(entry);
        std::string error;
        if (!m_folder.makeLink(path, target != nullptr ? target : "", error))
            return fail(SevenZipCreateError, error);
        return SevenZipDone;
    }

    int writeFile(struct archive* reader, archive_entry* entry, const fs::path& path)
    {
        std::string error;
        std::error_code code;
        // An archive may list a file before its folder, or not list the folder at all.
        if (!fs::exists(path.parent_path(), code) && !m_folder.makeDirectories(path.parent_path(), error))
            return fail(SevenZipCreateError, error);
        OutputFile output;
        if (!output.open(path)) {
            if (output.isDiskFull())
                return fail(SevenZipDiskFull, output.diskFullMessage());
            return fail(SevenZipCreateError, format("Open file error, path: %1%", path.string()));
        }

        // Entries stream block by block, so that a solid block is never held whole.
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        int status = ARCHIVE_OK;
        while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
            // The budget is charged with the bytes actually unpacked, not with a size the archive
            // states, and before they are written, so the block that exceeds it never reaches the
            // disk. It belongs to the run and thus adds up over all entries.
            if (!m_budget.take(size))
                return fail(SevenZipTooLarge, m_budget.exceededMessage());
            if (!output.write(block, size))
                return failWriting(output);
        }
        // A damaged entry leaves here, before commit.
        if (status != ARCHIVE_EOF)
            return fail(SevenZipReadError, extractingError(reader));
        // An archive made on Windows may carry attributes only, which read as no permissions at all.
        const unsigned permissions = archive_entry_perm(entry) & 0777;
        // The mask has dropped the set-user-id, set-group-id and sticky bits: 04755 becomes 0755,
        // and 0 becomes 0644.
        const auto mode = static_cast<fs::perms>(permissions != 0 ? permissions : 0644);
        if (!output.commit(mode))
            return failWriting(output);
        return SevenZipDone;
    }

    int failWriting(const OutputFile& output)
    {
        if (output.isDiskFull())
            return fail(SevenZipDiskFull, output.diskFullMessage());
        return fail(SevenZipCreateError, "Write file error, line 202");
    }

    std::string openingError() const
    {
        // The reader that failed is already freed when this is called, so the message carries a
        // fixed code.
        return format("Error %1% while openning archive and reading headers in SzArEx_Open", ARCHIVE_FATAL);
    }

    static std::string extractingError(struct archive* reader)
    {
        const char* text = archive_error_string(reader);
        return format("Error %1% while extracting in SzArEx_Extract: %2%", archive_errno(reader),
                      text != nullptr ? text : "");
    }

    int fail(int result, const std::string& message)
    {
        m_delegate.error(message);
        return result;
    }

    lzmacxx::DecodeDelegate& m_delegate;
    // A reference to the caller's string, which must outlive the run.
    const std::string& m_archivePath;
    SafeFolder m_folder;
    UnpackBudget m_budget;
};

} // namespace

int extract7z(lzmacxx::DecodeDelegate& delegate, const std::string& archivePath, const std::string& outputFolder,
              const UnpackBudget::Limits& limits)
{
    const Utf8Locale locale;
    try {
        // The constructor is inside the try as well, so its file system errors also become a
        // message and a code. Other exceptions, such as std::bad_alloc, go on to the caller, and
        // the locale is restored either way.
        return SevenZipRun(delegate, archivePath, outputFolder, limits).run();
    } catch (const fs::filesystem_error& exception) {
        delegate.error(exception.what());
        return SevenZipFileSystemError;
    }
}

} // namespace corvane::archive
