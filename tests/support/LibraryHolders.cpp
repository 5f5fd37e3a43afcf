#include "LibraryHolders.h"

#include "Files.h"
#include "Process.h"

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace support {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

/// Runs the command, which touches `ready` once it holds what it holds, and kills it when the hold goes.
Hold heldBy(const Command& command, const fs::path& ready)
{
    auto process = std::make_shared<Process>(command);
    if (!waitUntil([&] { return fs::exists(ready) || !process->isRunning(); }) || !fs::exists(ready))
        throw std::runtime_error("the holder never began: " + process->errors());
    return Hold(process.get(), [process](void*) {
        process->signal(SIGKILL);
        process->wait();
    });
}

} // namespace

Hold folderLockOfAnotherProcess(const fs::path& folder)
{
    const fs::path ready = makeTemporaryFolder() / "ready";
    // One process holds the lock, so that killing it ends the lock.
    return heldBy(
        {"sh", "-c", "exec 9<" + quoted(folder) + " && flock 9 && touch " + quoted(ready) + " && exec sleep 600"},
        ready);
}

Hold writeTransactionOfAnotherProgram(const fs::path& database)
{
    const fs::path ready = makeTemporaryFolder() / "ready";
    return heldBy({"sqlite3", database, "BEGIN IMMEDIATE", ".shell touch " + quoted(ready) + "; sleep 600"}, ready);
}

Hold exclusiveLockOfAnotherProgram(const fs::path& database)
{
    const fs::path ready = makeTemporaryFolder() / "ready";
    // The tool stops at the first command that fails, so `ready` means the lock is held. A reader that is taking its
    // own lock at that moment makes the exclusive one wait for it rather than fail: a failed try would be left
    // holding a lock that readers pass.
    return heldBy({"sqlite3", database, ".timeout 60000", "PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE",
                   ".shell touch " + quoted(ready) + "; sleep 600"},
                  ready);
}

Hold readOnlyMount(const fs::path& path)
{
    run({"mount", "--bind", path, path});
    run({"mount", "-o", "remount,bind,ro", path});
    return Hold(nullptr, [path](void*) { run({"umount", path}); });
}

Hold fullMount(const fs::path& folder)
{
    run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", folder});
    Hold mount(nullptr, [folder](void*) { run({"umount", folder}); });
    std::ofstream filler(folder / ".filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
    return mount;
}

} // namespace support
