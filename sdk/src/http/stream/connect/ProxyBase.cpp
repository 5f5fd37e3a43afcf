#include "stream/connect/ProxyBase.h"

#include "stream/HttpBase.h"
#include "stream/connect/DirectConnectCoro.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <charconv>

namespace corvane::http::detail::connect {

ProxyBase::ProxyBase(HttpBase& stream, Completion completion, const char* logClass, HttpProxySettings proxy)
    : StreamCoro(stream, std::move(completion), logClass), m_proxy(std::move(proxy))
{
    log().trace("starting coro");
}

void ProxyBase::logFailure(error_code ec) const
{
    log().warning("coro finished with ec = %1%, %2%, proxy = %3%:%4%, host = %5%, service = %6%", ec, ec.message(),
                  m_proxy.address, m_proxy.port, stream().host(), stream().service());
}

void ProxyBase::connectProxy()
{
    spawn<DirectConnectCoro>(stream(), resume(), m_proxy.address, m_proxy.port);
}

void ProxyBase::resolveTarget()
{
    resolve(stream().host(), stream().service(), m_targets);
}

std::optional<std::uint16_t> ProxyBase::targetPort() const
{
    const std::string port = portOfService(stream().service());
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc{} || end != port.data() + port.size())
        return std::nullopt;
    return number;
}

void ProxyBase::send(tcp::Bytes message)
{
    m_message = std::move(message);
    m_answer.clear();
    asio::async_write(stream().socket(), asio::buffer(m_message), resume());
}

void ProxyBase::sendLogged(const char* description, tcp::Bytes message)
{
    log().trace("%1%: %2%", description, tcp::hexDump(message));
    send(std::move(message));
}

void ProxyBase::receive(std::size_t size)
{
    const std::size_t held = m_answer.size();
    m_answer.resize(held + size);
    asio::async_read(stream().socket(), asio::buffer(m_answer) + held, resume());
}

void ProxyBase::logAnswer(const char* description) const
{
    log().trace("%1%: %2%", description, tcp::hexDump(m_answer));
}

} // namespace corvane::http::detail::connect
