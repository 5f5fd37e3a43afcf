#pragma once

#include <filesystem>
#include <memory>

namespace support {

/// Something that another process holds of a library until the object goes, for a test of what the program does
/// meanwhile. Each waits until the hold has begun.
using Hold = std::shared_ptr<void>;

/// Another copy of the program, as far as the library's folder lock goes.
Hold folderLockOfAnotherProcess(const std::filesystem::path& folder);
/// The sqlite3 tool, inside a write transaction on the database.
Hold writeTransactionOfAnotherProgram(const std::filesystem::path& database);
/// The sqlite3 tool, holding the database locked against readers and writers alike.
Hold exclusiveLockOfAnotherProgram(const std::filesystem::path& database);
/// A read-only bind mount of the file or folder over itself, which root cannot write either.
Hold readOnlyMount(const std::filesystem::path& path);
/// A small file system of its own over the folder, empty but for a file that takes all of its room.
Hold fullMount(const std::filesystem::path& folder);

} // namespace support
