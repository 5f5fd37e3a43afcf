#pragma once

#include <corvane/tcp/connection.h>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/beast/http/basic_parser.hpp>

#include <memory>
#include <typeinfo>

namespace corvane::http::detail {

using WriteHandler = boost::asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;

/// A response parser of one body kind, seen without its type.
class response_parser
{
public:
    virtual ~response_parser() = default;

    virtual boost::beast::http::basic_parser<false>& base() = 0;
    virtual unsigned status() const = 0;
    /// Exchanges the parsed message with `destination`, a response of the same body kind.
    virtual void moveMessage(void* destination) = 0;
};

/// What a transaction does differently for each body kind of its messages. There is one of each, for the whole run,
/// and any thread may use them.
struct dispatcher
{
    /// Whether the connection may carry another transaction after `response`.
    virtual bool keepAlive(const void* response) const = 0;
    virtual bool isHeadRequest(const void* request) const = 0;
    /// Writes the whole `request` to `transport`.
    virtual void asyncWrite(tcp::connection& transport, void* request, WriteHandler handler) const = 0;
    /// A parser that receives its body where `destination` has it, such as the caller's open file. Null when there is
    /// no memory.
    virtual std::unique_ptr<response_parser> makeParser(void* destination) const = 0;

protected:
    ~dispatcher() = default;
};

/// The dispatcher of the empty, string or file body; null for any other body type.
const dispatcher* findDispatcher(const std::type_info& body);

} // namespace corvane::http::detail
