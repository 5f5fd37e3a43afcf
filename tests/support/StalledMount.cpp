#include "StalledMount.h"

#include "Wait.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace support {
namespace {

constexpr std::uint64_t fileNode = 2;
/// What the wake-up pipe says to the server.
constexpr char stopServing = 0;
constexpr char failLooks = 1;

/// The kernel asks for a buffer of at least this much beside the largest write it may send.
constexpr std::size_t requestBufferSize = 1024 * 1024 + 4096;

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), "StalledMount: " + what);
}

/// Whether the thread `id` has a kill pending, for itself or for its whole process.
bool isBeingKilled(std::uint32_t id)
{
    constexpr unsigned long killBit = 1UL << (SIGKILL - 1);
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
            if (std::stoul(line.substr(line.find(':') + 1), nullptr, 16) & killBit)
                return true;
        }
    }
    return false;
}

} // namespace

StalledMount::StalledMount(std::filesystem::path folder, std::string name, std::uint64_t size)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_size(size)
{
    std::filesystem::create_directories(m_folder);
    m_device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_device < 0)
        fail("/dev/fuse cannot be opened");
    if (pipe2(m_wakeUp, O_CLOEXEC) != 0)
        fail("no pipe");
    const std::string options = "fd=" + std::to_string(m_device) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("stalled", m_folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        fail("cannot mount on " + m_folder.string());
    m_server = std::thread([this] { serve(); });
}

StalledMount::~StalledMount()
{
    (void)!write(m_wakeUp[1], &stopServing, 1);
    m_server.join();
    // With the last handle of the device the connection is aborted: every request still waiting fails at once.
    close(m_device);
    umount2(m_folder.c_str(), MNT_DETACH);
    close(m_wakeUp[0]);
    close(m_wakeUp[1]);
}

void StalledMount::serve()
{
    std::vector<char> buffer(requestBufferSize);
    for (;;) {
        pollfd ready[] = {{m_device, POLLIN, 0}, {m_wakeUp[0], POLLIN, 0}};
        if (poll(ready, 2, -1) < 0)
            return;
        if (ready[1].revents != 0) {
            char order = stopServing;
            if (read(m_wakeUp[0], &order, 1) != 1 || order != failLooks)
                return;
            failHeldLooks();
            continue;
        }
        const ssize_t length = read(m_device, buffer.data(), buffer.size());
        if (length < ssize_t(sizeof(fuse_in_header)))
            return;
        fuse_in_header header;
        std::memcpy(&header, buffer.data(), sizeof header);

        fuse_attr attributes{};
        attributes.ino = header.nodeid;
        attributes.nlink = 1;
        attributes.mode = header.nodeid == FUSE_ROOT_ID ? S_IFDIR | 0755 : S_IFREG | 0644;
        attributes.size = header.nodeid == FUSE_ROOT_ID ? 0 : m_size;
        const char* name = buffer.data() + sizeof header;
        const bool look = (header.opcode == FUSE_LOOKUP && m_name == name) ||
                          (header.opcode == FUSE_GETATTR && header.nodeid == fileNode);
        if (look && m_statusHeld) {
            m_looks.push_back(header.unique);
            ++m_heldLooks;
            continue;
        }
        switch (header.opcode) {
        case FUSE_INIT: {
            fuse_init_out init{};
            init.major = FUSE_KERNEL_VERSION;
            init.minor = 31;
            init.max_write = 4096;
            answer(header.unique, 0, &init, sizeof init);
            break;
        }
        case FUSE_LOOKUP: {
            if (header.nodeid != FUSE_ROOT_ID || m_name != name) {
                answer(header.unique, -ENOENT);
                break;
            }
            fuse_entry_out entry{};
            entry.nodeid = fileNode;
            attributes.ino = fileNode;
            attributes.mode = S_IFREG | 0644;
            attributes.size = m_size;
            entry.attr = attributes;
            answer(header.unique, 0, &entry, sizeof entry);
            break;
        }
        case FUSE_GETATTR: {
            fuse_attr_out status{};
            status.attr = attributes;
            answer(header.unique, 0, &status, sizeof status);
            break;
        }
        case FUSE_OPEN: {
            // Past the page cache, each read of the file comes here, and none waits behind another.
            fuse_open_out opened{};
            opened.open_flags = FOPEN_DIRECT_IO;
            answer(header.unique, 0, &opened, sizeof opened);
            break;
        }
        // The share has stopped answering: the read waits for as long as the mount lives.
        case FUSE_READ:
            m_readers[header.unique] = header.pid;
            ++m_heldReads;
            break;
        // A reader that gave up on its own waits on. One that is killed, as the threads of a process that exits are,
        // is let go, so that a program that has ended while a read waited can be seen to have ended.
        case FUSE_INTERRUPT: {
            fuse_interrupt_in interrupt{};
            std::memcpy(&interrupt, name, sizeof interrupt);
            if (const auto reader = m_readers.find(interrupt.unique);
                reader != m_readers.end() && isBeingKilled(reader->second)) {
                answer(interrupt.unique, -EINTR);
                m_readers.erase(reader);
            }
            break;
        }
        case FUSE_FLUSH:
        case FUSE_RELEASE:
            answer(header.unique, 0);
            break;
        default:
            answer(header.unique, -ENOSYS);
        }
    }
}

bool StalledMount::returnsWhileLooksAreHeld(const std::function<void()>& work)
{
    return returnsInTime(work, [this] {
        m_statusHeld = false;
        (void)!write(m_wakeUp[1], &failLooks, 1);
    });
}

void StalledMount::failHeldLooks()
{
    for (const std::uint64_t look : m_looks)
        answer(look, -EIO);
    m_looks.clear();
}

void StalledMount::answer(std::uint64_t request, int error, const void* body, std::size_t size)
{
    std::vector<char> reply(sizeof(fuse_out_header) + size);
    const fuse_out_header header{std::uint32_t(reply.size()), error, request};
    std::memcpy(reply.data(), &header, sizeof header);
    if (size != 0)
        std::memcpy(reply.data() + sizeof header, body, size);
    // A request that the reader has given up in the meantime is no longer known, and its answer is refused.
    (void)!write(m_device, reply.data(), reply.size());
}

} // namespace support
