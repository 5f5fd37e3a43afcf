/*
 * Reads a whole file into memory on a detached thread, so that a caller can stop waiting while the
 * read itself goes on. The version with a callback starts the thread and runs the callback on it;
 * the other one builds on that and waits for the result or a stop request. Success and failure
 * both arrive as a GivenFile, told apart by its status.
 */
#include <corvane/utils/GivenFile.h>

#include "RegularFile.h"

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace corvane::filesystem {
namespace {

using Status = GivenFile::Status;

/// Between the reader's thread and the one that waits for it, which may have gone.
struct Reading
{
    std::mutex mutex;
    std::condition_variable_any ended;
    std::optional<GivenFile> file;
};

GivenFile failure(Status status, std::string problem)
{
    return {.status = status, .problem = std::move(problem)};
}

GivenFile tooLarge(std::uintmax_t size, std::uintmax_t largest, std::string problem)
{
    return {.status = Status::TooLarge, .problem = std::move(problem), .size = size, .largest = largest};
}

GivenFile read(const std::string& path, std::uintmax_t largest)
{
    GivenFile file{Status::Read, {}, {}};
    const RegularFile opened = openRegularFile(path, file);
    if (!opened.descriptor)
        return file;
    if (opened.size > largest)
        return tooLarge(opened.size, largest, std::to_string(opened.size) + " bytes");

    // A file that grows while it is read is held to the limit too.
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t had = file.bytes.size();
        // Checked before each read, which keeps the buffer within largest plus one chunk. With
        // largest at 100, a file that had 100 bytes when opened and then grew to 150 can deliver
        // 150 on the first turn and is refused on the second.
        if (had > largest)
            return tooLarge(had, largest, "more than " + std::to_string(largest) + " bytes");
        file.bytes.resize(had + chunk);
        const ssize_t count = ::read(opened.descriptor.number(), file.bytes.data() + had, chunk);
        if (count < 0 && errno == EINTR) {
            // Takes back the growth made for this read; otherwise the next turn would count the
            // unfilled chunk as data.
            file.bytes.resize(had);
            continue;
        }
        if (count < 0)
            return failure(Status::Unreadable, std::strerror(errno));
        file.bytes.resize(had + std::size_t(count));
        if (count == 0)
            return file;
    }
}

} // namespace

GivenFile readGivenFile(const std::string& path, std::uintmax_t largest, std::stop_token stop)
{
    const auto reading = std::make_shared<Reading>();
    readGivenFile(path, largest, [reading](GivenFile file) {
        const std::lock_guard lock(reading->mutex);
        reading->file = std::move(file);
        reading->ended.notify_all();
    });

    std::unique_lock lock(reading->mutex);
    // False only if a stop was requested and there is still no result; a file that has already
    // arrived is returned despite the stop.
    if (!reading->ended.wait(lock, stop, [&] { return reading->file.has_value(); }))
        return failure(Status::Cancelled, "cancelled");
    return std::move(*reading->file);
}

void readGivenFile(const std::string& path, std::uintmax_t largest, std::function<void(GivenFile)> done)
{
    std::thread([path, largest, done = std::move(done)] { done(read(path, largest)); }).detach();
}

} // namespace corvane::filesystem
