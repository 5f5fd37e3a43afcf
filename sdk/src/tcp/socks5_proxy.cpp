#include <corvane/tcp/socks5_proxy.h>

#include "ProxyConnectOp.h"

#include <corvane/tcp/ProxyMessages.h>
#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <boost/asio/yield.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// Version, reply code, reserved, address type.
constexpr std::size_t replyHeadSize = 4;
constexpr std::size_t portSize = 2;

struct Socks5Exchange : ProxyExchange
{
    Bytes message;
    Bytes answer;
};

/// How many bytes of bound address and port follow the head of a reply, of which `received` have come. A type that is
/// neither address counts as a name, which begins with its length.
std::size_t boundAddressSize(std::uint8_t type, const Bytes& received)
{
    switch (Socks5AddressType{type}) {
    case Socks5AddressType::Ipv4:
        return 4 + portSize;
    case Socks5AddressType::Ipv6:
        return 16 + portSize;
    default:
        return received.empty() ? 1 : 1 + received.front() + portSize;
    }
}

error_code checkLengths(const http::ProxyCredentials& credentials, const std::string& host)
{
    if (credentials.user().size() > socks5MaxTextSize)
        return error::user_name_too_long;
    if (credentials.password().size() > socks5MaxTextSize)
        return error::password_too_long;
    // No name that long can be looked up (a name has at most 253 characters), and the request has no room for it.
    if (host.size() > socks5MaxTextSize)
        return asio::error::host_not_found;
    return {};
}

} // namespace

struct socks5_proxy::connect_op : ProxyConnectOp<connect_op, Socks5Exchange>
{
    void operator()(lock_type& lock, error_code ec = {})
    {
        if (failed(lock, ec))
            return;
        reenter(this)
        {
            yield connectProxy();
            core().logger.trace("emitting greeting request");
            yield send(makeSocks5Greeting(hasLogin()));
            yield receive(socks5AnswerSize); // version, chosen method
            core().logger.trace("got greeting response, selected %1% method", int(state->answer[1]));
            if (const error_code refusal = judgeMethod(parseSocks5Method(state->answer)))
                return finish(lock, refusal);

            if (parseSocks5Method(state->answer) == Socks5Method::Password) {
                core().logger.trace("emitting auth request");
                yield send(makeSocks5AuthRequest(state->credentials.user(), state->credentials.password()));
                yield receive(socks5AnswerSize); // version, status
                if (!isSocks5AuthAccepted(state->answer))
                    return finish(lock, error::bad_credentials);
            }

            core().logger.trace("emitting connect request");
            yield send(makeSocks5ConnectRequest(targetHost(), targetPort()));
            yield receive(replyHeadSize); // version, reply code, reserved, address type
            if (const std::uint8_t code = state->answer[1]; code != error::success)
                return finish(lock, error::make_error_code(error::socks5_errors(code)));

            state->message = std::move(state->answer);
            state->answer.clear();
            while (state->answer.size() < boundAddressSize(state->message[3], state->answer)) {
                yield receiveMore(boundAddressSize(state->message[3], state->answer)); // bound address and port
            }
            finish(lock, {});
        }
    }

    bool hasLogin() const { return !state->credentials.user().empty(); }

    error_code judgeMethod(Socks5Method method) const
    {
        switch (judgeSocks5Method(method, hasLogin())) {
        case Socks5MethodVerdict::Taken:
            return {};
        case Socks5MethodVerdict::LoginWanted:
            return error::login_required;
        case Socks5MethodVerdict::NotOffered:
            break;
        }
        return error::unsupported_protocol_option;
    }

    void send(Bytes message)
    {
        state->message = std::move(message);
        state->answer.clear();
        // Taken before `resume` moves the state away.
        auto& stream = socket();
        const auto bytes = asio::buffer(state->message);
        asio::async_write(stream, bytes, resume());
    }

    /// Reads exactly `size` bytes in place of the last answer.
    void receive(std::size_t size)
    {
        state->answer.clear();
        receiveMore(size);
    }

    /// Reads until the answer holds `size` bytes.
    void receiveMore(std::size_t size)
    {
        Bytes& answer = state->answer;
        const std::size_t start = answer.size();
        answer.resize(size);
        auto& stream = socket();
        asio::async_read(stream, asio::buffer(answer.data() + start, size - start), resume());
    }
};

socks5_proxy::socks5_proxy(const asio::any_io_executor& executor) : proxy_connection("socks5_proxy", executor) {}

void socks5_proxy::do_connect(lock_type& lock, connect_job_ptr job)
{
    connect_op op;
    op.job = std::move(job);
    op.state = std::make_unique<Socks5Exchange>(Socks5Exchange{{get_impl(), proxy_endpoint(), credentials()}});
    // Refused texts end the connect later, as every connect ends.
    if (const error_code tooLong = checkLengths(credentials(), op.targetHost()))
        return asio::post(get_impl()->get_executor(), [resumed = op.resume(), tooLong]() mutable { resumed(tooLong); });
    op(lock);
}

} // namespace corvane::tcp

#include <boost/asio/unyield.hpp>
