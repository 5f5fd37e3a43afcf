#include <corvane/http/stream/SocksCategories.h>

#include <corvane/tcp/ProxyMessages.h>

#include <algorithm>

namespace corvane::http::error {

namespace {

namespace errc = boost::system::errc;
using tcp::Socks4Code;
using tcp::Socks5Code;

template <typename Code>
struct Reply
{
    Code code;
    const char* message;
    /// The generic condition that means the same, where there is one.
    std::optional<errc::errc_t> condition;
};

constexpr Reply<Socks4Code> socks4Replies[] = {
    {Socks4Code::Granted, "request granted", errc::success},
    {Socks4Code::Rejected, "request rejected or failed"},
    {Socks4Code::IdentdUnreachable, "server can't connect to identd on the client", errc::permission_denied},
    {Socks4Code::IdentdMismatch, "client program and identd report different user-ids", errc::permission_denied},
};

constexpr Reply<Socks5Code> socks5Replies[] = {
    {Socks5Code::Succeeded, "succeeded", errc::success},
    {Socks5Code::GeneralFailure, "general server failure"},
    {Socks5Code::NotAllowed, "connection not allowed by ruleset", errc::permission_denied},
    {Socks5Code::NetworkUnreachable, "network unreachable", errc::network_unreachable},
    {Socks5Code::HostUnreachable, "host unreachable", errc::host_unreachable},
    {Socks5Code::ConnectionRefused, "connection refused", errc::connection_refused},
    {Socks5Code::TtlExpired, "TTL expired", errc::stream_timeout},
    {Socks5Code::CommandNotSupported, "command not supported", errc::no_protocol_option},
    {Socks5Code::AddressTypeNotSupported, "address type not supported", errc::no_protocol_option},
};

template <typename Code>
class ReplyCategory final : public boost::system::error_category
{
public:
    ReplyCategory(const char* name, std::span<const Reply<Code>> replies, const char* unknownMessage)
        : m_name(name), m_replies(replies), m_unknownMessage(unknownMessage)
    {}

    const char* name() const noexcept override { return m_name; }

    std::string message(int value) const override
    {
        const Reply<Code>* reply = find(value);
        return reply ? reply->message : m_unknownMessage;
    }

    boost::system::error_condition default_error_condition(int value) const noexcept override
    {
        const Reply<Code>* reply = find(value);
        if (reply && reply->condition)
            return *reply->condition;
        return {value, *this};
    }

private:
    const Reply<Code>* find(int value) const
    {
        const auto reply = std::ranges::find(m_replies, value, [](const auto& r) { return static_cast<int>(r.code); });
        return reply == m_replies.end() ? nullptr : &*reply;
    }

    const char* m_name;
    std::span<const Reply<Code>> m_replies;
    const char* m_unknownMessage;
};

} // namespace

const boost::system::error_category& get_socks4_category()
{
    static const ReplyCategory<Socks4Code> category("corvane.http.socks4", socks4Replies, "general socks4 error");
    return category;
}

const boost::system::error_category& get_socks5_category()
{
    static const ReplyCategory<Socks5Code> category("corvane.http.socks5", socks5Replies, "socks5 error");
    return category;
}

} // namespace corvane::http::error
