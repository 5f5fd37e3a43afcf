/*
 * Gives a test script blocking reads and writes on one accepted socket, plain or under TLS. Reads
 * draw on m_received, which receive() fills in chunks, so bytes that arrive beyond what one call
 * wanted wait there for the next. A lost client surfaces as ClientGone from receive(), write() or
 * the handshake, which is how a script that never returns by itself ends. relayTo() works on the
 * raw socket instead, after it has passed on what was buffered.
 */
#include "PeerConnection.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

namespace support {
namespace {

constexpr std::size_t chunkSize = 16384;

bool sendAll(int socket, std::string_view bytes)
{
    // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE that would
    // end the test process. A partial send counts as failure too.
    return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
}

bool passChunk(int from, int to)
{
    char chunk[chunkSize];
    const auto size = recv(from, chunk, sizeof chunk, 0);
    return size > 0 && sendAll(to, {chunk, static_cast<std::size_t>(size)});
}

} // namespace

std::string PeerRequest::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

PeerConnection::PeerConnection(int socket, int number) : m_socket(socket), m_number(number) {}

std::string PeerConnection::clientAddress() const
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    char text[INET_ADDRSTRLEN] = {};
    if (getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        !inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
        return {};
    return text;
}

PeerConnection::~PeerConnection()
{
    // SSL_free accepts null, for a connection without TLS, and leaves the descriptor open because
    // SSL_set_fd does not take it over.
    SSL_free(m_tls);
}

void PeerConnection::startTls(const Certificate& certificate)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(context, certificate.chain.c_str());
    SSL_CTX_use_PrivateKey_file(context, certificate.key.c_str(), SSL_FILETYPE_PEM);
    m_tls = SSL_new(context);
    // The SSL object holds its own reference to the context, so this drops only the local one.
    SSL_CTX_free(context);
    SSL_set_fd(m_tls, m_socket);
    if (SSL_accept(m_tls) != 1)
        throw ClientGone();
}

void PeerConnection::finishTls()
{
    // A single call sends close_notify without waiting for the client's.
    SSL_shutdown(m_tls);
}

void PeerConnection::receive()
{
    char chunk[chunkSize];
    const auto size = m_tls ? SSL_read(m_tls, chunk, sizeof chunk) : recv(m_socket, chunk, sizeof chunk, 0);
    // Zero is an orderly end and a negative size an error; both count as the client having gone.
    if (size <= 0)
        throw ClientGone();
    m_received.append(chunk, size);
}

std::string PeerConnection::readSome()
{
    if (m_received.empty())
        receive();
    return std::exchange(m_received, {});
}

std::string PeerConnection::read(std::size_t size)
{
    while (m_received.size() < size)
        receive();
    std::string bytes = m_received.substr(0, size);
    m_received.erase(0, size);
    return bytes;
}

std::string PeerConnection::readUntil(std::string_view delimiter)
{
    while (m_received.find(delimiter) == std::string::npos)
        receive();
    // With "GET / HTTP/1.1\r\nHost" buffered and "\r\n" as delimiter, the match is at 14, so 16
    // bytes are taken and "Host" stays.
    return read(m_received.find(delimiter) + delimiter.size());
}

PeerRequest PeerConnection::readRequest()
{
    PeerRequest request;
    std::istringstream(readUntil("\r\n")) >> request.method >> request.target;
    // The blank line that ends the header is the one that reads as "\r\n" alone.
    for (std::string line; (line = readUntil("\r\n")) != "\r\n";) {
        line.resize(line.size() - 2);
        const auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
        // In "Host: a" the colon is at 4 and the value starts at 6. A header without a value finds
        // no such position, and min then gives the line's end, since substr throws beyond it. A
        // repeated name keeps its last value.
        request.headers[name] = line.substr(std::min(line.find_first_not_of(' ', colon + 1), line.size()));
    }
    // Without a Content-Length the body stays empty, and any bytes after the header remain
    // buffered.
    if (const auto length = request.header("content-length"); !length.empty())
        request.body = read(std::stoul(length));
    return request;
}

void PeerConnection::write(std::string_view bytes)
{
    // With nothing to send there is no positive count for SSL_write to return, and the check below
    // would throw.
    if (bytes.empty())
        return;
    const bool written = m_tls ? SSL_write(m_tls, bytes.data(), bytes.size()) > 0 : sendAll(m_socket, bytes);
    if (!written)
        throw ClientGone();
}

void PeerConnection::stall()
{
    // Only the ClientGone thrown by receive() leaves this loop.
    for (;;)
        readSome();
}

void PeerConnection::resetOnClose()
{
    // Lingering for zero seconds makes the later close drop unsent data and send a reset. This
    // call itself closes nothing.
    const linger abortive{.l_onoff = 1, .l_linger = 0};
    setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

void PeerConnection::relayTo(std::uint16_t port)
{
    const int target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    // Bytes that the script's reads left in the buffer must reach the target first, or the relayed
    // stream would lack its beginning.
    bool open = connect(target, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                sendAll(target, std::exchange(m_received, {}));
    pollfd ends[] = {{m_socket, POLLIN}, {target, POLLIN}};
    // A hang-up or error also sets revents; the recv in passChunk then returns no data, and the
    // relay ends for both directions.
    while (open && poll(ends, std::size(ends), -1) > 0)
        open = ends[0].revents ? passChunk(m_socket, target) : passChunk(target, m_socket);
    close(target);
}

} // namespace support
