#pragma once

namespace support {

/// Makes a file's mode bind the calling thread even though the sandbox runs it as root: while it lives, the thread
/// lacks the capabilities that override the permissions of files, so a file of mode 000 cannot be opened.
/// Capabilities belong to a thread: other threads keep theirs.
class OwnerPermissions
{
public:
    OwnerPermissions();
    ~OwnerPermissions();

    OwnerPermissions(const OwnerPermissions&) = delete;
    OwnerPermissions& operator=(const OwnerPermissions&) = delete;
};

} // namespace support
