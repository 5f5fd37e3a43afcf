#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Writes update packages, sound or broken, as 7z or zip archives.
class PackageWriter
{
public:
    enum Format
    {
        SevenZip,
        Zip,
    };

    enum Kind
    {
        File,
        Folder,
        Link,
        /// A second name for the file that `content` names.
        HardLink,
    };

    struct Entry
    {
        std::string name;
        /// A file's bytes, or a link's target.
        std::string content;
        Kind kind = File;
        unsigned mode = 0644;
    };

    /// Throws when libarchive refuses an entry.
    static void write(const std::filesystem::path& path, Format format, const std::vector<Entry>& entries,
                      bool stored = false);
    /// The program folder of a package: "pelmora/pelmora" and a file beside it.
    static std::vector<Entry> program(const std::string& script);
};
