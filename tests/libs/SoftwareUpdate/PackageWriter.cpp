/*
 * Builds a 7z or zip archive on disk with libarchive from entries held in memory. write() settles
 * the format and compression, opens the output, then emits a header for each entry, followed by
 * bytes where a file has content, and closes the archive itself so that a late error can be
 * thrown. program() returns a ready entry list that can be handed to write() as it is or altered
 * first.
 */
#include "PackageWriter.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

void PackageWriter::write(const std::filesystem::path& path, Format format, const std::vector<Entry>& entries,
                          bool stored)
{
    const std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
    if (format == SevenZip)
        archive_write_set_format_7zip(writer.get());
    else
        archive_write_set_format_zip(writer.get());
    // The option names its format module, so it must match the format set above, and it has to be
    // set before the archive is opened.
    if (stored)
        archive_write_set_options(writer.get(),
                                  format == SevenZip ? "7zip:compression=store" : "zip:compression=store");
    if (archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer.get()));
    for (const Entry& item : entries) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  &archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), item.name.c_str());
        archive_entry_set_perm(entry.get(), item.mode);
        // A fixed time keeps the entries independent of the moment of writing.
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        if (item.kind == Folder)
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
        else if (item.kind == HardLink) {
            // A hard link is a regular file entry without size or data: its header carries only
            // the target's name.
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink_utf8(entry.get(), item.content.c_str());
        } else if (item.kind == Link) {
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink_utf8(entry.get(), item.content.c_str());
        } else {
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer.get()));
        if (item.kind == File && !item.content.empty())
            archive_write_data(writer.get(), item.content.data(), item.content.size());
    }
    // Both formats write their directory of entries at the end, so a full disk may show only here;
    // the deleter would drop that result.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer.get()));
}

std::vector<PackageWriter::Entry> PackageWriter::program(const std::string& script)
{
    // "pelmora/lib/" has no entry of its own, so whoever unpacks this has to create it. The link's
    // target is relative to that folder.
    return {{"pelmora/", "", Folder, 0755},
            {"pelmora/pelmora", script, File, 0755},
            {"pelmora/lib/libpelmora.so.1", "library", File, 0644},
            {"pelmora/lib/libpelmora.so", "libpelmora.so.1", Link, 0777}};
}
