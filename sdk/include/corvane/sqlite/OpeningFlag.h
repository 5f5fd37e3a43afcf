#pragma once

namespace corvane::sqlite {

/// The bits that Connection::open accepts. Stores pass `ReadWrite | Create`. `NoMutex` leaves out SQLite's own
/// locking, which suits a connection that is used only under its Lock.
enum OpeningFlag : int
{
    NoMutex = 0x01,
    SharedCache = 0x04,
    PrivateCache = 0x08,
    ReadOnly = 0x10,
    ReadWrite = 0x20,
    Create = 0x40,
};

} // namespace corvane::sqlite
