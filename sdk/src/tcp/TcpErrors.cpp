#include <corvane/tcp/TcpErrors.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace corvane::tcp::error {

namespace {

using Phrase = std::pair<int, std::string_view>;

// Every message is lower case, as in the rest of the transports' texts.
constexpr std::array tcpMessages = {
    Phrase{timeout, "timeout"},
    Phrase{operation_pending, "operation pending"},
    Phrase{lock_required, "lock required"},
    Phrase{user_name_too_long, "user name length exceeds limit"},
    Phrase{password_too_long, "password length exceeds limit"},
    Phrase{unsupported_protocol_option, "unsupported protocol option"},
    Phrase{bad_credentials, "bad credentials"},
    Phrase{shutdown_in_progress, "shutdown in progress"},
    Phrase{already_closed, "already closed"},
    Phrase{login_required, "the proxy wants a login"},
};

constexpr std::array socks5Messages = {
    Phrase{success, "success"},
    Phrase{general_failure, "general failure"},
    Phrase{not_allowed, "not allowed"},
    Phrase{network_unreachable, "network unreachable"},
    Phrase{host_unreachable, "host unreachable"},
    Phrase{connection_refused, "connection refused"},
    Phrase{ttl_expired, "ttl expired"},
    Phrase{command_not_supported, "command not supported"},
    Phrase{address_not_supported, "address not supported"},
};

constexpr std::array socks4Messages = {
    Phrase{91, "request rejected or failed"},
    Phrase{92, "the proxy cannot reach the client's identd"},
    Phrase{93, "the client's identd reports another user"},
};

// The reason phrases as registered before their latest revision, sorted by status.
constexpr std::array httpMessages = {
    Phrase{100, "continue"},
    Phrase{101, "switching protocols"},
    Phrase{102, "processing"},
    Phrase{200, "ok"},
    Phrase{201, "created"},
    Phrase{202, "accepted"},
    Phrase{203, "non-authoritative information"},
    Phrase{204, "no content"},
    Phrase{205, "reset content"},
    Phrase{206, "partial content"},
    Phrase{207, "multi-status"},
    Phrase{208, "already reported"},
    Phrase{226, "im used"},
    Phrase{300, "multiple choices"},
    Phrase{301, "moved permanently"},
    Phrase{302, "found"},
    Phrase{303, "see other"},
    Phrase{304, "not modified"},
    Phrase{305, "use proxy"},
    Phrase{307, "temporary redirect"},
    Phrase{308, "permanent redirect"},
    Phrase{400, "bad request"},
    Phrase{401, "unauthorized"},
    Phrase{402, "payment required"},
    Phrase{403, "forbidden"},
    Phrase{404, "not found"},
    Phrase{405, "method not allowed"},
    Phrase{406, "not acceptable"},
    Phrase{407, "proxy authentication required"},
    Phrase{408, "request timeout"},
    Phrase{409, "conflict"},
    Phrase{410, "gone"},
    Phrase{411, "length required"},
    Phrase{412, "precondition failed"},
    Phrase{413, "payload too large"},
    Phrase{414, "uri too long"},
    Phrase{415, "unsupported media type"},
    Phrase{416, "range not satisfiable"},
    Phrase{417, "expectation failed"},
    Phrase{421, "misdirected request"},
    Phrase{422, "unprocessable entity"},
    Phrase{423, "locked"},
    Phrase{424, "failed dependency"},
    Phrase{426, "upgrade required"},
    Phrase{428, "precondition required"},
    Phrase{429, "too many requests"},
    Phrase{431, "request header fields too large"},
    Phrase{444, "connection closed without response"},
    Phrase{451, "unavailable for legal reasons"},
    Phrase{499, "client closed request"},
    Phrase{500, "internal server error"},
    Phrase{501, "not implemented"},
    Phrase{502, "bad gateway"},
    Phrase{503, "service unavailable"},
    Phrase{504, "gateway timeout"},
    Phrase{505, "http version not supported"},
    Phrase{506, "variant also negotiates"},
    Phrase{507, "insufficient storage"},
    Phrase{508, "loop detected"},
    Phrase{510, "not extended"},
    Phrase{511, "network authentication required"},
    Phrase{599, "network connect timeout error"},
};

template <std::size_t Size>
std::string lookUp(const std::array<Phrase, Size>& phrases, int value, std::string_view unknown)
{
    const auto found = std::ranges::find(phrases, value, &Phrase::first);
    return std::string(found == phrases.end() ? unknown : found->second);
}

class tcp_category_t final : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "corvane.tcp"; }
    std::string message(int value) const override { return lookUp(tcpMessages, value, "unknown tcp error"); }
};

class tcp_http_category_t final : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "corvane.tcp.http"; }
    std::string message(int value) const override { return lookUp(httpMessages, value, "unknown http proxy error"); }
};

class tcp_socks5_category_t final : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "corvane.tcp.socks5"; }
    std::string message(int value) const override
    {
        return lookUp(socks5Messages, value, "unknown socks5 proxy error");
    }
};

class tcp_socks4_category_t final : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "corvane.tcp.socks4"; }
    std::string message(int value) const override
    {
        return lookUp(socks4Messages, value, "unknown socks4 proxy error");
    }
};

} // namespace

const boost::system::error_category& tcp_socks4_category()
{
    static const tcp_socks4_category_t category;
    return category;
}

const boost::system::error_category& tcp_category()
{
    static const tcp_category_t category;
    return category;
}

const boost::system::error_category& tcp_http_category()
{
    static const tcp_http_category_t category;
    return category;
}

const boost::system::error_category& tcp_socks5_category()
{
    static const tcp_socks5_category_t category;
    return category;
}

boost::system::error_code make_error_code(tcp_errors value)
{
    return {value, tcp_category()};
}

boost::system::error_code make_error_code(socks5_errors value)
{
    return {value, tcp_socks5_category()};
}

boost::system::error_code make_http_error_code(int status)
{
    return {status, tcp_http_category()};
}

} // namespace corvane::tcp::error

namespace corvane::tcp {

const TcpLogger& tcp_logger()
{
    static const TcpLogger logger;
    return logger;
}

} // namespace corvane::tcp
