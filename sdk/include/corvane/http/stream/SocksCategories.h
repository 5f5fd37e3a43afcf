#pragma once

#include <boost/system/error_code.hpp>

namespace corvane::http::error {

/// "corvane.http.socks4": the code with which a SOCKS4 proxy refused a download (a tcp::Socks4Code).
const boost::system::error_category& get_socks4_category();

/// "corvane.http.socks5": the code with which a SOCKS5 proxy refused a download (a tcp::Socks5Code).
const boost::system::error_category& get_socks5_category();

} // namespace corvane::http::error
