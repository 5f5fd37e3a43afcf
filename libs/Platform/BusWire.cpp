#include <Platform/BusWire.h>

#include <cstddef>

namespace Platform::BusWire {
namespace {

constexpr char littleEndian = 'l';
constexpr char bigEndian = 'B';
constexpr uint8_t protocolVersion = 1;

/// The codes of the header's fields.
enum FieldCode : char
{
    pathField = 1,
    interfaceField = 2,
    memberField = 3,
    errorNameField = 4,
    replySerialField = 5,
    destinationField = 6,
    senderField = 7,
    signatureField = 8,
};

size_t aligned(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

/// Appends zero bytes until the message's length is a multiple of `alignment`.
void pad(std::string& message, size_t alignment)
{
    message.resize(aligned(message.size(), alignment), '\0');
}

void appendUint32(std::string& message, uint32_t value)
{
    pad(message, 4);
    message.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendString(std::string& message, std::string_view text)
{
    appendUint32(message, uint32_t(text.size()));
    message.append(text);
    message += '\0';
}

/// A header field of the message holding a string or an object path: its code, a one-letter signature and the text.
void appendField(std::string& message, char code, char type, std::string_view text)
{
    pad(message, 8);
    message += {code, '\1', type, '\0'};
    appendString(message, text);
}

void appendSerialField(std::string& message, char code, uint32_t value)
{
    pad(message, 8);
    message += {code, '\1', 'u', '\0'};
    appendUint32(message, value);
}

void appendSignatureField(std::string& message, char code, std::string_view signature)
{
    pad(message, 8);
    message += {code, '\1', 'g', '\0', char(signature.size())};
    message.append(signature);
    message += '\0';
}

/// A whole message in little-endian order. The fields start at offset 16, a multiple of 8, so that their alignment
/// is the same in `fields` as in the message.
std::string message(MessageType type, uint8_t flags, uint32_t serial, const std::string& fields,
                    const std::string& body)
{
    std::string message{littleEndian, char(type), char(flags), char(protocolVersion)};
    appendUint32(message, uint32_t(body.size()));
    appendUint32(message, serial);
    appendUint32(message, uint32_t(fields.size()));
    message += fields;
    pad(message, 8);
    return message + body;
}

/// Reads the numbers of a message in its own byte order.
class Reader
{
public:
    Reader(std::string_view bytes, bool bigEndianOrder) : m_bytes(bytes), m_big(bigEndianOrder) {}

    char at(size_t offset) const { return m_bytes[offset]; }

    uint32_t uint32At(size_t offset) const
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto byte = uint32_t(uint8_t(m_bytes[offset + (m_big ? i : 3 - i)]));
            value = value << 8 | byte;
        }
        return value;
    }

    /// The text of the string whose length is at `offset`, aligned; its bytes must be there.
    std::string_view stringAt(size_t offset) const
    {
        offset = aligned(offset, 4);
        return m_bytes.substr(offset + 4, uint32At(offset));
    }

    /// The offset just past the value of basic type `type` at `offset`, aligned as the type needs; nullopt for a type
    /// that no header field has.
    std::optional<size_t> skipValue(char type, size_t offset) const
    {
        switch (type) {
        case 'y':
            return offset + 1;
        case 'n':
        case 'q':
            return aligned(offset, 2) + 2;
        case 'b':
        case 'i':
        case 'u':
            return aligned(offset, 4) + 4;
        case 'x':
        case 't':
        case 'd':
            return aligned(offset, 8) + 8;
        case 's':
        case 'o':
            offset = aligned(offset, 4);
            return offset + 4 > m_bytes.size() ? std::nullopt
                                               : std::optional(offset + 4 + size_t(uint32At(offset)) + 1);
        case 'g':
            return offset >= m_bytes.size() ? std::nullopt
                                            : std::optional(offset + 1 + size_t(uint8_t(m_bytes[offset])) + 1);
        default:
            return std::nullopt;
        }
    }

private:
    std::string_view m_bytes;
    bool m_big;
};

/// Finds the reply serial and the destination among the header's fields, which run from offset 16 to `end`: each a code
/// and a variant of a basic type. False where the fields do not read so.
bool readFields(const Reader& reader, size_t end, Frame& frame)
{
    size_t offset = headerSize;
    while (offset < end) {
        offset = aligned(offset, 8);
        // A code, then a variant: a signature of one type, as every field has, and its value.
        if (offset + 4 > end || reader.at(offset + 1) != '\1' || reader.at(offset + 3) != '\0')
            return false;
        const char code = reader.at(offset);
        const std::optional<size_t> next = reader.skipValue(reader.at(offset + 2), offset + 4);
        if (!next || *next > end)
            return false;
        if (code == replySerialField && reader.at(offset + 2) == 'u')
            frame.replySerial = reader.uint32At(aligned(offset + 4, 4));
        if (code == destinationField && reader.at(offset + 2) == 's')
            frame.destination = reader.stringAt(offset + 4);
        offset = *next;
    }
    return true;
}

} // namespace

std::vector<SocketName> socketNames(const QByteArray& addresses)
{
    std::vector<SocketName> names;
    for (const QByteArray& address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            continue;
        for (const QByteArray& pair : address.mid(5).split(',')) {
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
            if (pair.startsWith("path="))
                names.push_back({value.toStdString()});
            else if (pair.startsWith("abstract="))
                names.push_back({'\0' + value.toStdString()});
        }
    }
    return names;
}

std::optional<UnixAddress> unixAddress(const SocketName& name)
{
    UnixAddress result{.address = {.sun_family = AF_UNIX, .sun_path = {}}, .length = 0};
    if (name.name.empty() || name.name.size() >= sizeof result.address.sun_path)
        return std::nullopt;
    name.name.copy(result.address.sun_path, name.name.size());
    // A path ends with a zero byte; a name in the abstract namespace is exactly as long as it is.
    const bool abstract = name.name.front() == '\0';
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + name.name.size() + (abstract ? 0 : 1));
    return result;
}

std::optional<Frame> readFrame(std::string_view bytes, size_t longest)
{
    Frame frame;
    if (bytes.size() < headerSize)
        return frame;
    if ((bytes[0] != littleEndian && bytes[0] != bigEndian) || uint8_t(bytes[3]) != protocolVersion)
        return std::nullopt;
    const Reader reader(bytes, bytes[0] == bigEndian);
    const size_t bodyLength = reader.uint32At(4);
    const size_t fieldsEnd = headerSize + reader.uint32At(12);
    frame.length = aligned(fieldsEnd, 8) + bodyLength;
    if (frame.length > longest)
        return std::nullopt;
    frame.type = MessageType(bytes[1]);
    frame.flags = uint8_t(bytes[2]);
    frame.serial = reader.uint32At(8);
    frame.whole = bytes.size() >= frame.length;
    if (frame.whole && !readFields(reader, fieldsEnd, frame))
        return std::nullopt;
    return frame;
}

std::string helloCall()
{
    std::string fields;
    appendField(fields, pathField, 'o', "/org/freedesktop/DBus");
    appendField(fields, destinationField, 's', busName);
    appendField(fields, interfaceField, 's', busName);
    appendField(fields, memberField, 's', "Hello");
    return message(MessageType::MethodCall, 0, 1, fields, {});
}

std::string errorReply(uint32_t serial, uint32_t replySerial, std::string_view name, std::string_view text)
{
    std::string fields;
    appendField(fields, errorNameField, 's', name);
    appendSerialField(fields, replySerialField, replySerial);
    appendField(fields, senderField, 's', busName);
    appendSignatureField(fields, signatureField, "s");
    std::string body;
    appendString(body, text);
    return message(MessageType::Error, noReplyExpected, serial, fields, body);
}

} // namespace Platform::BusWire
