#include <corvane/tcp/TlsSession.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>

#include <openssl/x509v3.h>

namespace corvane::tcp {

namespace {

namespace asio = boost::asio;

void require(bool succeeded, const char* step)
{
    if (succeeded)
        return;
    const auto code = static_cast<int>(ERR_get_error());
    if (code == 0)
        throw boost::system::system_error(asio::error::invalid_argument, step);
    throw boost::system::system_error(code, asio::error::get_ssl_category(), step);
}

// A session copies these settings when it is made, so they are complete before the first one is.
SSL_CTX* makeClientContext()
{
    asio::ssl::context context(asio::ssl::context::tls_client);
    context.set_options(asio::ssl::context::default_workarounds);
    context.set_verify_mode(asio::ssl::verify_peer);
    context.set_default_verify_paths();
    SSL_CTX_set_mode(context.native_handle(), SSL_MODE_AUTO_RETRY);
    SSL_CTX_up_ref(context.native_handle());
    return context.native_handle();
}

// Loading the trusted roots takes longer than most downloads do. The context is never freed, because other threads may
// still be connecting while the process exits.
SSL_CTX* clientContext()
{
    static SSL_CTX* const context = makeClientContext();
    return context;
}

void expectHost(SSL* session, const std::string& host)
{
    // OpenSSL takes an empty name for "check no name", and a leading dot for "any subdomain".
    require(!host.empty() && host.front() != '.', "host");

    boost::system::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    X509_VERIFY_PARAM* verification = SSL_get0_param(session);
    if (notAnAddress)
        require(X509_VERIFY_PARAM_set1_host(verification, host.data(), host.size()) == 1, "host");
    else
        require(X509_VERIFY_PARAM_set1_ip_asc(verification, host.c_str()) == 1, "host");
}

} // namespace

void TlsSessionDeleter::operator()(ssl_st* session) const
{
    SSL_free(session);
}

TlsSession makeTlsSession(TlsVersion version, const std::string& host)
{
    SSL_CTX* context = clientContext();
    ERR_clear_error();
    TlsSession session(SSL_new(context));
    require(session != nullptr, "engine");

    const int protocol = version == TlsVersion::Tls13 ? TLS1_3_VERSION : TLS1_2_VERSION;
    require(SSL_set_min_proto_version(session.get(), protocol) == 1, "version");
    require(SSL_set_max_proto_version(session.get(), protocol) == 1, "version");
    expectHost(session.get(), host);
    SSL_set_tlsext_host_name(session.get(), host.c_str());
    return session;
}

bool isRefusedForItsDates(const ssl_st* session)
{
    const long result = SSL_get_verify_result(session);
    return result == X509_V_ERR_CERT_NOT_YET_VALID || result == X509_V_ERR_CERT_HAS_EXPIRED;
}

} // namespace corvane::tcp
