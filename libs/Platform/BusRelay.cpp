#include <Platform/BusRelay.h>
#include <Platform/BusWire.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform {
namespace {

using Clock = std::chrono::steady_clock;
using BusWire::MessageType;

constexpr char namePrefix[] = "pelmora-bus-relay-";
constexpr size_t nameRandomBytes = 16;
constexpr char noReplyError[] = "org.freedesktop.DBus.Error.NoReply";
/// How much is read from a socket at a time.
constexpr size_t readSize = 64 * 1024;

/// The lines of the handshake before the messages.
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view beginCommand = "BEGIN";
constexpr std::string_view fileDescriptorsCommand = "NEGOTIATE_UNIX_FD";
constexpr std::string_view declined = "ERROR\r\n";

/// A file descriptor closed with the object.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

int unixSocket()
{
    return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

/// A socket connected to the first of the bus's sockets that takes it; invalid where none does.
Descriptor connectToBus(const QByteArray& address)
{
    for (const BusWire::SocketName& name : BusWire::socketNames(address)) {
        const std::optional<BusWire::UnixAddress> target = BusWire::unixAddress(name);
        Descriptor fd(unixSocket());
        // A unix socket takes a connection or refuses it at once: no wait for it.
        if (target && fd &&
            ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target->address), target->length) == 0)
            return fd;
    }
    return {};
}

std::string randomName()
{
    std::random_device random;
    std::string name = namePrefix;
    constexpr char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < nameRandomBytes; ++i) {
        const auto byte = unsigned(random()) & 0xff;
        name += digits[byte >> 4];
        name += digits[byte & 0xf];
    }
    return name;
}

/// A socket listening under `name` in the abstract namespace; invalid where it cannot.
Descriptor listenAt(const std::string& name)
{
    const std::optional<BusWire::UnixAddress> address = BusWire::unixAddress({'\0' + name});
    Descriptor fd(unixSocket());
    if (!address || !fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&address->address), address->length) != 0 ||
        listen(fd.get(), 1) != 0)
        return {};
    return fd;
}

bool fromThisProcess(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.pid == getpid();
}

/// Whose answer a line of the handshake that the process sent awaits.
enum class Answerer
{
    Bus,
    /// The relay's own, declining to pass file descriptors.
    Relay,
};

} // namespace

/// The relay's work, on its thread. Shared with the object, which may go first.
struct BusRelay::Passage
{
    Descriptor listener;
    Descriptor client;
    Descriptor bus;
    /// Readable once the object has gone.
    Descriptor wake;
    std::chrono::milliseconds bound;
    size_t bufferLimit;
    std::function<void()> slow;

    /// The handshake: whether the process has sent its first byte, and its last line, and whose answers its lines
    /// await. The bus's bytes are messages once it has answered every line before the last.
    bool clientGreeted = false;
    bool clientBegun = false;
    bool busBegun = false;
    std::deque<Answerer> answers;

    std::string fromClient;
    std::string fromBus;
    std::string toClient;
    std::string toBus;

    /// A call of the process that awaits its reply: the time by which it must come, and the peer that the call is for.
    struct Awaited
    {
        Clock::time_point due;
        std::string peer;
    };
    /// The process's calls that await their reply, by serial.
    std::map<uint32_t, Awaited> awaited;
    /// The calls that have been given an error in place of their reply, which has not come yet, with their peers.
    std::map<uint32_t, std::string> overdue;
    uint32_t ownSerial = 0;

    void run();
    /// Each false where the relay ends.
    bool pollOnce();
    bool receive(int fd, std::string& into);
    bool flush(int fd, std::string& from);
    void accept();
    bool readClient();
    bool readBus();
    bool readClientHandshake();
    void readBusHandshake();
    bool readClientMessages();
    bool readBusMessages();
    void answerInPlace(uint32_t serial);
    void answerOverdue();
    bool isSlow(const std::string& peer) const;
    int pollTimeout() const;
};

void BusRelay::Passage::run()
{
    while (pollOnce()) {
    }
    listener.reset();
    client.reset();
    bus.reset();
}

bool BusRelay::Passage::pollOnce()
{
    const auto outgoing = [](const std::string& buffer) { return short(POLLIN | (buffer.empty() ? 0 : POLLOUT)); };
    enum Entry
    {
        wakeEntry,
        busEntry,
        clientEntry,
        listenerEntry,
        entries
    };
    pollfd fds[entries] = {
        {.fd = wake.get(), .events = POLLIN, .revents = 0},
        {.fd = bus.get(), .events = outgoing(toBus), .revents = 0},
        // Negative, an entry is left out.
        {.fd = client.get(), .events = outgoing(toClient), .revents = 0},
        {.fd = listener.get(), .events = POLLIN, .revents = 0},
    };
    if (poll(fds, entries, pollTimeout()) < 0)
        return errno == EINTR;
    if (fds[wakeEntry].revents)
        return false;
    if (fds[listenerEntry].revents & POLLIN)
        accept();
    constexpr short readable = POLLIN | POLLHUP | POLLERR;
    if ((fds[busEntry].revents & readable) && !receive(bus.get(), fromBus))
        return false;
    if ((fds[clientEntry].revents & readable) && !(receive(client.get(), fromClient) && readClient()))
        return false;
    // After the process's bytes: its last line of the handshake makes the bus's bytes messages.
    if (!readBus())
        return false;
    answerOverdue();
    if (toClient.size() > bufferLimit || toBus.size() > bufferLimit)
        return false;
    return flush(bus.get(), toBus) && (!client || flush(client.get(), toClient));
}

int BusRelay::Passage::pollTimeout() const
{
    if (awaited.empty())
        return -1;
    Clock::time_point first = Clock::time_point::max();
    for (const auto& [serial, call] : awaited)
        first = std::min(first, call.due);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

bool BusRelay::Passage::receive(int fd, std::string& into)
{
    const size_t had = into.size();
    into.resize(had + readSize);
    const ssize_t count = recv(fd, into.data() + had, readSize, 0);
    into.resize(had + size_t(std::max<ssize_t>(count, 0)));
    return count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR));
}

bool BusRelay::Passage::flush(int fd, std::string& from)
{
    while (!from.empty()) {
        const ssize_t sent = send(fd, from.data(), from.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EINTR;
        from.erase(0, size_t(sent));
    }
    return true;
}

void BusRelay::Passage::accept()
{
    Descriptor connection(accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    // Another process's connection is closed unanswered, and the relay listens on for its own.
    if (!connection || !fromThisProcess(connection.get()))
        return;
    client = std::move(connection);
    listener.reset();
}

bool BusRelay::Passage::readClient()
{
    return readClientHandshake() && (!clientBegun || readClientMessages()) && fromClient.size() <= bufferLimit;
}

bool BusRelay::Passage::readBus()
{
    readBusHandshake();
    return (!busBegun || readBusMessages()) && fromBus.size() <= bufferLimit;
}

bool BusRelay::Passage::readClientHandshake()
{
    if (!clientGreeted && !fromClient.empty()) {
        // The byte that comes before the first line, over which the bus reads the process's credentials.
        toBus += fromClient.front();
        fromClient.erase(0, 1);
        clientGreeted = true;
    }
    while (clientGreeted && !clientBegun) {
        const size_t end = fromClient.find(lineEnd);
        if (end == std::string::npos)
            return true;
        const std::string line = fromClient.substr(0, end);
        fromClient.erase(0, end + lineEnd.size());
        if (line == fileDescriptorsCommand) {
            if (answers.empty())
                toClient += declined;
            else
                answers.push_back(Answerer::Relay);
            continue;
        }
        toBus += line;
        toBus += lineEnd;
        // Every line has one answer, but the last.
        if (line == beginCommand)
            clientBegun = true;
        else
            answers.push_back(Answerer::Bus);
    }
    return true;
}

void BusRelay::Passage::readBusHandshake()
{
    while (!busBegun) {
        if (clientBegun && answers.empty()) {
            busBegun = true;
            return;
        }
        const size_t end = fromBus.find(lineEnd);
        if (end == std::string::npos)
            return;
        toClient.append(fromBus, 0, end + lineEnd.size());
        fromBus.erase(0, end + lineEnd.size());
        if (!answers.empty())
            answers.pop_front();
        while (!answers.empty() && answers.front() == Answerer::Relay) {
            toClient += declined;
            answers.pop_front();
        }
    }
}

bool BusRelay::Passage::readClientMessages()
{
    while (true) {
        const std::optional<BusWire::Frame> frame = BusWire::readFrame(fromClient, bufferLimit);
        if (!frame)
            return false;
        if (!frame->whole)
            return true;
        // A call that names no destination is the bus daemon's.
        std::string peer = frame->destination.empty() ? std::string(BusWire::busName) : frame->destination;
        if (frame->wantsReply() && isSlow(peer)) {
            answerInPlace(frame->serial);
        } else {
            if (frame->wantsReply())
                awaited[frame->serial] = {Clock::now() + bound, std::move(peer)};
            toBus.append(fromClient, 0, frame->length);
        }
        fromClient.erase(0, frame->length);
    }
}

bool BusRelay::Passage::readBusMessages()
{
    while (true) {
        const std::optional<BusWire::Frame> frame = BusWire::readFrame(fromBus, bufferLimit);
        if (!frame)
            return false;
        if (!frame->whole)
            return true;
        const bool reply = frame->type == MessageType::MethodReturn || frame->type == MessageType::Error;
        // A reply that comes after its call was given an error is dropped.
        const bool late = reply && !awaited.erase(frame->replySerial) && overdue.erase(frame->replySerial);
        if (!late)
            toClient.append(fromBus, 0, frame->length);
        fromBus.erase(0, frame->length);
    }
}

void BusRelay::Passage::answerInPlace(uint32_t serial)
{
    if (++ownSerial == 0)
        ++ownSerial;
    toClient += BusWire::errorReply(ownSerial, serial, noReplyError,
                                    QString("No reply came within %1 ms").arg(qint64(bound.count())).toStdString());
    if (slow)
        std::exchange(slow, {})();
}

void BusRelay::Passage::answerOverdue()
{
    const Clock::time_point now = Clock::now();
    for (auto call = awaited.begin(); call != awaited.end();) {
        if (call->second.due > now) {
            ++call;
            continue;
        }
        answerInPlace(call->first);
        overdue.emplace(call->first, std::move(call->second.peer));
        call = awaited.erase(call);
    }
}

bool BusRelay::Passage::isSlow(const std::string& peer) const
{
    return std::any_of(overdue.begin(), overdue.end(), [&](const auto& call) { return call.second == peer; });
}

std::unique_ptr<BusRelay> BusRelay::start(const QByteArray& busAddress, std::function<void()> slow,
                                          std::chrono::milliseconds bound, size_t bufferLimit)
{
    auto passage = std::make_shared<Passage>();
    passage->bus = connectToBus(busAddress);
    const std::string name = randomName();
    passage->listener = listenAt(name);
    passage->wake = Descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!passage->bus || !passage->listener || !passage->wake)
        return nullptr;
    passage->bound = bound;
    passage->bufferLimit = bufferLimit;
    passage->slow = std::move(slow);
    std::thread([passage] { passage->run(); }).detach();
    return std::unique_ptr<BusRelay>(new BusRelay(std::move(passage), QString("unix:abstract=") + name.c_str()));
}

BusRelay::BusRelay(std::shared_ptr<Passage> passage, QString address)
    : m_passage(std::move(passage)), m_address(std::move(address))
{}

BusRelay::~BusRelay()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_passage->wake.get(), &one, sizeof one);
}

} // namespace Platform
