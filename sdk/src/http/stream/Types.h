#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/system/error_code.hpp>

#include <functional>

// The short names that the download stream's sources use.
namespace corvane::http::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace errc = boost::system::errc;
using boost::system::error_code;

using ResponseHeader = beast::http::response_header<>;
using Completion = std::function<void(error_code)>;
using ReadCompletion = std::function<void(error_code, std::size_t)>;

} // namespace corvane::http::detail
