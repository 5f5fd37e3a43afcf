/*
 * Reads the parts of a request that the site needs, builds redirects and whole or partial file
 * responses, and writes a response to the client. `send` can also delay a response, trickle its
 * head or break off its body, as the response's fields ask. Its result tells whether the
 * connection can carry another request.
 */
#include "Http.h"

#include <cstdio>
#include <sstream>

#include <boost/algorithm/string.hpp>

namespace support::site {
namespace {

std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = text[i];
        // Without a hexadecimal digit after it, the percent sign fails to parse and is kept as it
        // is. "%41" becomes "A", and a plus sign stays a plus sign.
        if (byte == '%' && std::sscanf(text.c_str() + i + 1, "%2hhx", &byte) == 1)
            i += 2;
        decoded += static_cast<char>(byte);
    }
    return decoded;
}

std::string valueIn(const std::string& pairs, const char* separators, const std::string& name)
{
    std::vector<std::string> list;
    // Splits at each of the separator characters: "/a?x=1&y=2" gives "/a", "x=1" and "y=2". The
    // first pair of the name wins, and a missing name gives an empty text.
    for (const auto& pair : boost::split(list, pairs, boost::is_any_of(separators))) {
        if (pair.starts_with(name + "="))
            return pair.substr(name.size() + 1);
    }
    return {};
}

} // namespace

std::string Request::host() const
{
    const std::string value = header("host");
    return value.substr(0, value.find(':'));
}

std::string Request::path() const
{
    return percentDecoded(target.substr(0, target.find('?')));
}

std::string Request::parameter(const std::string& name) const
{
    // Decoded only after the split, so that an encoded "&" in a value does not end it.
    return percentDecoded(valueIn(target, "?&", name));
}

std::string Request::cookie(const std::string& name) const
{
    return valueIn(header("cookie"), "; ", name);
}

Response redirectTo(const std::string& location)
{
    return {.status = 302, .headers = {"Location: " + location}};
}

Response fileResponse(const Request& request, std::string content, std::string contentType)
{
    std::size_t first = 0;
    std::size_t last = content.size() - 1;
    // A range with no end, such as "bytes=90-", fills only `first` and leaves `last` at the final
    // byte: 100 bytes give "bytes 90-99/100". Without a readable range the whole content goes out
    // with the default status.
    if (std::sscanf(request.header("range").c_str(), "bytes=%zu-%zu", &first, &last) < 1)
        return {.body = std::move(content), .contentType = std::move(contentType)};

    const std::string total = "/" + std::to_string(content.size());
    if (first >= content.size())
        return {.status = 416, .headers = {"Content-Range: bytes *" + total}};
    // An end beyond the content is cut to its last byte: 0-99 of 50 bytes becomes 0-49.
    last = std::min(last, content.size() - 1);
    return {.status = 206,
            .body = content.substr(first, last - first + 1),
            .contentType = std::move(contentType),
            .headers = {"Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + total}};
}

namespace {

/// The body as one chunk and the last one, or the first `sent` bytes of that chunk.
std::string chunked(const std::string& body, std::optional<std::size_t> sent)
{
    std::ostringstream size;
    size << std::hex << body.size();
    // An empty body gets no chunk of its own, because a chunk of size 0 already means the end.
    const std::string chunk = body.empty() ? "" : size.str() + "\r\n" + body + "\r\n";
    // `sent` counts bytes of the body, so the size line is added to it. A body of 20000 bytes cut
    // after 10 gives "4e20", a line break and 10 bytes, 16 in all.
    return sent ? chunk.substr(0, size.str().size() + 2 + *sent) : chunk + "0\r\n\r\n";
}

} // namespace

bool send(PeerConnection& client, const Request& request, const Response& response)
{
    std::this_thread::sleep_for(response.delay);
    // Waiting on a future without a state is undefined, so an unset one is skipped.
    if (response.heldUntil.valid())
        response.heldUntil.wait();

    std::string message = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\nCache-Control: no-store\r\n";
    message += "Content-Type: " + response.contentType + "\r\n";
    message += response.chunked ? "Transfer-Encoding: chunked\r\n"
                                : "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& line : response.headers)
        message += line + "\r\n";
    message += "\r\n";
    if (response.trickleHead) {
        for (const char byte : message) {
            client.write(std::string_view(&byte, 1));
            std::this_thread::sleep_for(trickleGap);
        }
        // The head is already out; only the body is left to send.
        message.clear();
    }
    // A HEAD request gets the headers alone. In a plain response the stated length is that of the
    // full body even when `breakAfter` cuts it, so the client can tell that bytes are missing.
    if (request.method != "HEAD" && response.chunked)
        message += chunked(response.body, response.breakAfter);
    else if (request.method != "HEAD")
        message.append(response.body, 0, response.breakAfter.value_or(std::string::npos));
    client.write(message);

    if (response.breakAfter && response.breakKind == Break::Trickle) {
        for (std::size_t at = *response.breakAfter; at < response.body.size(); ++at) {
            std::this_thread::sleep_for(trickleGap);
            client.write(std::string_view(response.body).substr(at, 1));
        }
    }
    if (response.breakAfter && response.breakKind == Break::Stall)
        client.stall();
    if (response.breakAfter && response.breakKind == Break::Close)
        client.finishTls();
    // A response that was broken off never leaves the connection for another request, even if the
    // trickle sent the body to its end.
    if (response.breakAfter)
        return false;
    // Connections persist by default in HTTP/1.1, so only an explicit "close", in any case of
    // letters, ends this one.
    const bool keepAlive = !boost::iequals(request.header("connection"), "close");
    if (!keepAlive)
        client.finishTls();
    return keepAlive;
}

} // namespace support::site
