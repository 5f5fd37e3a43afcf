/*
 * Reads parts of a file through a detached thread that makes the blocking calls, so that the
 * caller can give up on a stop request. The constructor starts serve and waits until the file is
 * opened or refused; read then posts one request, wakes the thread and waits for the answer. Both
 * sides meet in Shared, under its mutex and one condition variable. Once m_status is no longer
 * Read, further calls of read return -1 without asking the thread.
 */
#include <corvane/utils/GivenFileReader.h>

#include "RegularFile.h"

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvane::filesystem {
namespace {

using Status = GivenFile::Status;

struct Request
{
    std::uint64_t offset;
    std::size_t size;
};

/// The bytes read, or the cause of a failure.
struct Answer
{
    std::vector<char> bytes;
    int error = 0;
};

Answer readAt(int descriptor, const Request& request)
{
    Answer answer{std::vector<char>(request.size)};
    ssize_t count;
    do
        count = ::pread(descriptor, answer.bytes.data(), request.size, off_t(request.offset));
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return {{}, errno};
    // Fewer bytes than requested may come back, and none at the end of the file.
    answer.bytes.resize(std::size_t(count));
    return answer;
}

} // namespace

/// Between the reader's thread and the caller, who may have gone.
struct GivenFileReader::Shared
{
    std::mutex mutex;
    std::condition_variable_any changed;

    /// The caller's side.
    std::optional<Request> request;
    bool abandoned = false;

    /// The reader's side.
    std::optional<GivenFile> opened;
    std::uint64_t size = 0;
    std::optional<Answer> answer;
};

/// Waits for the reader's answer, or gives up the file once a stop is requested.
void GivenFileReader::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& answered)
{
    if (!m_shared->changed.wait(lock, m_stop, answered))
        m_status = {Status::Cancelled, {}, "cancelled"};
}

GivenFileReader::GivenFileReader(const std::string& path, std::stop_token stop)
    : m_shared(std::make_shared<Shared>()), m_stop(std::move(stop))
{
    std::thread([shared = m_shared, path] { serve(shared, path); }).detach();

    std::unique_lock lock(m_shared->mutex);
    wait(lock, [&] { return m_shared->opened.has_value(); });
    if (m_status.status == Status::Read) {
        m_status = *m_shared->opened;
        m_size = m_shared->size;
    }
}

GivenFileReader::~GivenFileReader()
{
    // The thread is not joined: if it is held up in pread, it sees the flag only after that call
    // returns. serve releases the mutex while reading, so this lock does not wait for the file.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->changed.notify_all();
}

std::ptrdiff_t GivenFileReader::read(std::uint64_t offset, std::span<char> buffer)
{
    // After a cancelled wait the old answer may still arrive. Refusing here keeps it from being
    // taken for the answer to a later request.
    if (m_status.status != Status::Read)
        return -1;
    std::unique_lock lock(m_shared->mutex);
    m_shared->request = Request{offset, buffer.size()};
    m_shared->changed.notify_all();
    wait(lock, [&] { return m_shared->answer.has_value(); });
    if (m_status.status != Status::Read)
        return -1;

    const Answer answer = *std::exchange(m_shared->answer, std::nullopt);
    if (answer.error != 0) {
        m_status = {Status::Unreadable, {}, std::strerror(answer.error)};
        return -1;
    }
    // The thread fills a buffer of its own, not the caller's, which may be gone by the time a
    // cancelled read ends.
    std::memcpy(buffer.data(), answer.bytes.data(), answer.bytes.size());
    return std::ptrdiff_t(answer.bytes.size());
}

void GivenFileReader::serve(const std::shared_ptr<Shared>& shared, const std::string& path)
{
    GivenFile opened{Status::Read, {}, {}};
    const RegularFile file = openRegularFile(path, opened);
    std::unique_lock lock(shared->mutex);
    shared->opened = opened;
    shared->size = file.size;
    shared->changed.notify_all();
    // If the file could not be opened, the descriptor is closed and the thread ends here, having
    // handed over the failure.
    while (file.descriptor) {
        shared->changed.wait(lock, [&] { return shared->abandoned || shared->request.has_value(); });
        if (shared->abandoned)
            return;
        // Taken out of the shared state, so that the next wait blocks until a new request comes.
        const Request request = *std::exchange(shared->request, std::nullopt);
        lock.unlock();
        // Where a share has stopped answering, this is where the thread stays.
        Answer answer = readAt(file.descriptor.number(), request);
        lock.lock();
        shared->answer = std::move(answer);
        shared->changed.notify_all();
    }
}

} // namespace corvane::filesystem
