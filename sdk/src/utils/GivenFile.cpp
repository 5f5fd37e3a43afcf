#include <corvane/utils/GivenFile.h>

#include <fcntl.h>
#include <sys/stat.h>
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

/// Closes the file with the last reference.
struct Descriptor
{
    explicit Descriptor(int number) : number(number) {}
    ~Descriptor()
    {
        if (number >= 0)
            close(number);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int number;
};

std::string describeType(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no file that can be read";
}

GivenFile failure(Status status, std::string problem)
{
    return {status, {}, std::move(problem)};
}

/// Refuses what is no regular file on the handle opened, so that nothing can be put in its place between a look and
/// the opening. The opening does not block: a pipe would wait for a writer.
GivenFile read(const std::string& path, std::uintmax_t largest)
{
    const Descriptor descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.number < 0 && errno == ENOENT)
        return failure(Status::NotAFile, "nothing");
    if (descriptor.number < 0)
        return failure(Status::Unreadable, std::strerror(errno));

    struct stat status;
    if (fstat(descriptor.number, &status) != 0)
        return failure(Status::Unreadable, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return failure(Status::NotAFile, describeType(status.st_mode));
    if (std::uintmax_t(status.st_size) > largest)
        return failure(Status::TooLarge, std::to_string(status.st_size) + " bytes");

    GivenFile file{Status::Read, {}, {}};
    // A file that grows while it is read is held to the limit too.
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t had = file.bytes.size();
        if (had > largest)
            return failure(Status::TooLarge, "more than " + std::to_string(largest) + " bytes");
        file.bytes.resize(had + chunk);
        const ssize_t count = ::read(descriptor.number, file.bytes.data() + had, chunk);
        if (count < 0 && errno == EINTR) {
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
    if (!reading->ended.wait(lock, stop, [&] { return reading->file.has_value(); }))
        return failure(Status::Cancelled, "cancelled");
    return std::move(*reading->file);
}

void readGivenFile(const std::string& path, std::uintmax_t largest, std::function<void(GivenFile)> done)
{
    std::thread([path, largest, done = std::move(done)] { done(read(path, largest)); }).detach();
}

} // namespace corvane::filesystem
