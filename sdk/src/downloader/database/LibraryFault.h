#pragma once

#include <stdexcept>
#include <string>

namespace corvane::dravelin {

/// Why the library in an output folder cannot be used, in words for the log. Whatever throws it has left the
/// library's files as they were.
class LibraryFault : public std::runtime_error
{
public:
    enum class Kind
    {
        /// Another program holds the file; it may be free later.
        InUse,
        NotWritable,
        /// The file is the library's, or takes its place, but cannot be read as one.
        Damaged,
        /// A database of another program, which is not ours to change.
        NotALibrary,
        /// Where the database's journal goes stands a folder, or anything else but a file.
        JournalNotAFile,
        /// The journal is there, but cannot be read and written.
        JournalNotWritable,
        /// The database's file is a link that leads out of its folder, through which nothing is written.
        LinkLeadingOut,
        /// The disk of the output folder has no room left.
        DiskFull,
    };

    LibraryFault(Kind kind, const std::string& reason) : std::runtime_error(reason), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace corvane::dravelin
