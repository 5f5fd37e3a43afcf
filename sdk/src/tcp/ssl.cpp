#include <corvane/tcp/ssl.h>

#include "ConnectionImpl.h"

#include <corvane/tcp/Alpn.h>
#include <corvane/tcp/TlsSession.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>

#include <openssl/ssl.h>

#include <boost/asio/yield.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

/// The server's alerts that ask for an older protocol version: TLS alerts 70 and 40.
bool asksForOlderVersion(const error_code& ec)
{
    if (ec.category() != asio::error::get_ssl_category())
        return false;
    const int reason = ERR_GET_REASON(static_cast<unsigned long>(ec.value()));
    return reason == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION || reason == SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE;
}

} // namespace

struct ssl::tls_state
{
    tls_state(asio::ip::tcp::socket& socket, TlsVersion version, const std::string& host)
        : stream(socket, makeTlsSession(version, host).release())
    {}

    asio::ssl::stream<asio::ip::tcp::socket&> stream;
};

/// One connect: the transport under TLS, then the handshake, and both again for TLS 1.2 if the server asks for it.
struct ssl::connect_op : asio::coroutine
{
    ssl* layer;
    connect_job_ptr job;
    bool downgraded = false;

    impl& core() const { return *layer->get_impl(); }

    void operator()(lock_type& lock, error_code ec = {})
    {
        reenter(this)
        {
            for (;;) {
                layer->m_log.trace("connecting on inner layer");
                yield connectInner(lock);
                if (!ec)
                    ec = core().interruption();
                if (ec || (ec = startTls()))
                    return finish(lock, ec);

                layer->m_log.trace("making handshake");
                yield handshake();
                if (!ec)
                    ec = core().interruption();
                if (!ec || downgraded || !asksForOlderVersion(ec))
                    return finish(lock, ec);

                layer->m_log.debug("downgrade TLS to v12");
                downgraded = true;
                dropConnection();
            }
        }
    }

    void connectInner(lock_type& lock);

    /// A failure to set TLS up ends the connect like any other.
    error_code startTls()
    {
        try {
            layer->m_tls = std::make_unique<tls_state>(core().socket,
                                                       downgraded ? TlsVersion::Tls12 : TlsVersion::Tls13, job->host);
        } catch (const boost::system::system_error& failure) {
            return failure.code();
        }
        if (layer->m_alpn != AlpnNone) {
            const std::string list = makeAlpnList(layer->m_alpn);
            SSL_set_alpn_protos(layer->m_tls->stream.native_handle(),
                                reinterpret_cast<const unsigned char*>(list.data()), list.size());
        }
        return {};
    }

    void handshake()
    {
        auto& stream = layer->m_tls->stream;
        stream.async_handshake(asio::ssl::stream_base::client, [op = std::move(*this)](const error_code& ec) mutable {
            const auto owner = op.layer->get_impl();
            lock_type lock(owner->mutex);
            op(lock, ec);
        });
    }

    /// Ends the refused connection, leaving the deadline and the busy marks to the connect as a whole.
    void dropConnection()
    {
        error_code ec;
        core().socket.shutdown(asio::socket_base::shutdown_both, ec);
        if (ec && ec != asio::error::not_connected)
            layer->m_log.warning("error on inner stream shutdown: ec = %1%, %2%", ec, ec.message());
        layer->m_tls.reset();
        if (core().socket.close(ec))
            layer->m_log.warning("error on socket::close: ec = %1%, %2%", ec, ec.message());
    }

    void finish(lock_type& lock, const error_code& ec)
    {
        const int protocol = selectAlpn();
        connect_job_base::finish(std::move(job), lock, ec, protocol);
    }

    int selectAlpn() const
    {
        const unsigned char* name = nullptr;
        unsigned size = 0;
        if (layer->m_tls)
            SSL_get0_alpn_selected(layer->m_tls->stream.native_handle(), &name, &size);
        if (size == 0) {
            layer->m_log.trace("ALPN: nothing choosen");
            return AlpnNone;
        }
        const std::string_view chosen(reinterpret_cast<const char*>(name), size);
        layer->m_log.trace("Server prefer to use { %1% }", chosen);
        return parseAlpnProtocol(chosen);
    }
};

/// The transport under TLS answers this one, and the op resumes from it.
struct ssl::inner_connect final : connect_job_base
{
    inner_connect(connect_op op, const connect_job_base& outer)
        : connect_job_base(outer.owner, outer.endpoint, outer.host, true), op(std::move(op))
    {}

    void complete(const error_code& ec, int) override
    {
        lock_type lock(owner->mutex);
        op(lock, ec);
    }

    connect_op op;
};

void ssl::connect_op::connectInner(lock_type& lock)
{
    connection& inner = *layer->m_inner;
    const connect_job_base& outer = *job;
    inner.do_connect(lock, std::make_unique<inner_connect>(std::move(*this), outer));
}

struct ssl::shutdown_op
{
    ssl* layer;
    shutdown_job_ptr job;

    void operator()(lock_type& lock, error_code ec)
    {
        // A peer may close without saying so.
        if (ec == asio::ssl::error::stream_truncated)
            ec.clear();
        auto& socket = layer->get_impl()->socket;
        if (socket.is_open()) {
            socket.shutdown(asio::socket_base::shutdown_both, ec);
            if (ec == asio::error::not_connected)
                ec.clear();
        }
        shutdown_job_base::finish(std::move(job), lock, ec);
    }
};

ssl::ssl(std::unique_ptr<connection> inner, int alpn)
    : m_inner(std::move(inner)), m_alpn(alpn), m_log("ssl", m_inner->get_impl().get())
{}

ssl::~ssl() = default;

void ssl::do_connect(lock_type& lock, connect_job_ptr job)
{
    connect_op{.layer = this, .job = std::move(job)}(lock);
}

namespace {

/// One read or write of the TLS stream: `start` begins it on the stream with the job's buffers and a completion.
template <class JobPointer, class Start>
void transferOverTls(bool connected, const asio::any_io_executor& executor, const TcpLogger& log, const char* operation,
                     JobPointer job, Start start)
{
    using Job = typename JobPointer::element_type;
    if (!connected) {
        return asio::post(executor, [job = std::move(job)]() mutable {
            connection::lock_type lock(job->owner->mutex);
            Job::finish(std::move(job), lock, asio::error::not_connected, 0);
        });
    }
    auto& buffers = job->buffers;
    start(buffers, [log, operation, job = std::move(job)](const error_code& ec, std::size_t bytes) mutable {
        const auto owner = job->owner;
        connection::lock_type lock(owner->mutex);
        if (ec)
            log.info("%1% completed with ec = %2%, %3%", operation, ec, ec.message());
        Job::finish(std::move(job), lock, ec, bytes);
    });
}

} // namespace

void ssl::do_read(lock_type&, read_job_ptr job)
{
    transferOverTls(
        m_tls != nullptr, get_executor(), m_log, "async_read_some", std::move(job),
        [this](auto& buffers, auto completion) { m_tls->stream.async_read_some(buffers, std::move(completion)); });
}

void ssl::do_write(lock_type&, write_job_ptr job)
{
    transferOverTls(
        m_tls != nullptr, get_executor(), m_log, "async_write_some", std::move(job),
        [this](auto& buffers, auto completion) { m_tls->stream.async_write_some(buffers, std::move(completion)); });
}

void ssl::do_shutdown(lock_type&, shutdown_job_ptr job)
{
    shutdown_op op{.layer = this, .job = std::move(job)};
    if (!m_tls)
        return asio::post(get_executor(), [op = std::move(op)]() mutable {
            lock_type lock(op.layer->get_impl()->mutex);
            op(lock, {});
        });
    m_tls->stream.async_shutdown([op = std::move(op)](const error_code& ec) mutable {
        lock_type lock(op.layer->get_impl()->mutex);
        op(lock, ec);
    });
}

} // namespace corvane::tcp

#include <boost/asio/unyield.hpp>
