#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

/// The message bus's protocol as bytes, for the code that talks to a bus from a socket of its own: where a bus
/// listens, and the frames of its messages. Plain functions with no socket in them; any thread.
namespace Platform::BusWire {

/// Where a bus listens: the path of its socket, or a name in the abstract namespace that starts with a zero byte.
struct SocketName
{
    std::string name;
};

/// The unix sockets among `addresses`, in the form of the bus address variables (addresses apart by `;`, values
/// percent-escaped, `guid=` and other keys ignored), in their order. Addresses of other kinds are left out.
std::vector<SocketName> socketNames(const QByteArray& addresses);

/// `name` as `bind` and `connect` take it; nullopt where it is too long for a unix socket.
struct UnixAddress
{
    sockaddr_un address;
    socklen_t length;
};
std::optional<UnixAddress> unixAddress(const SocketName& name);

enum class MessageType : uint8_t
{
    Invalid = 0,
    MethodCall = 1,
    MethodReturn = 2,
    Error = 3,
    Signal = 4,
};

/// The bus daemon's own name, to which the calls that name no destination go.
constexpr std::string_view busName = "org.freedesktop.DBus";

/// The flag of a call whose sender wants no reply.
constexpr uint8_t noReplyExpected = 0x1;
/// The fixed part that every message begins with: byte order, type, flags, version, body length, serial, and the
/// length of the header's fields.
constexpr size_t headerSize = 16;

/// What a relay needs to know of a message at the front of a stream.
struct Frame
{
    /// The whole message's length, once its fixed header has come; 0 before.
    size_t length = 0;
    /// Whether the whole message has come, so that the rest is known.
    bool whole = false;
    MessageType type = MessageType::Invalid;
    uint8_t flags = 0;
    uint32_t serial = 0;
    /// The serial of the call that a reply or error answers; 0 where the message names none.
    uint32_t replySerial = 0;
    /// The name that the message is for, as it names it; empty where it names none.
    std::string destination;

    bool wantsReply() const { return type == MessageType::MethodCall && !(flags & noReplyExpected); }
};

/// Reads the message at the front of `bytes`; nullopt where those bytes are no message of the protocol (an unknown
/// byte order or version, fields that run past their end) or the message would be longer than `longest`.
std::optional<Frame> readFrame(std::string_view bytes, size_t longest);

/// The call that every client makes first, `Hello` to the bus itself, in little-endian order with serial 1.
std::string helloCall();

/// An error answering the call `replySerial`, as the bus itself sends where a call's peer gives no reply: from
/// `org.freedesktop.DBus`, named `name`, with `text` as its message. `serial` is the error's own.
std::string errorReply(uint32_t serial, uint32_t replySerial, std::string_view name, std::string_view text);

} // namespace Platform::BusWire
