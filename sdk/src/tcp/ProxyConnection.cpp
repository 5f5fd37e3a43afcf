#include <corvane/tcp/ProxyConnection.h>

#include "ConnectionImpl.h"

namespace corvane::tcp {

proxy_connection::proxy_connection(const char* name, const boost::asio::any_io_executor& executor)
    : m_impl(std::make_shared<impl>(name, executor))
{}

} // namespace corvane::tcp
