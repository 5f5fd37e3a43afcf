#pragma once

#include <boost/system/error_code.hpp>

namespace corvane::http {

namespace detail {

/// The category in which HTTP statuses travel as error codes; its messages are the reason phrases. It shares its name,
/// "corvane.http", with the category of the client's own errors, so compare it by identity.
const boost::system::error_category& get_http_category();

} // namespace detail

/// An HTTP status as an error code: `ec == makeStatusError(206)`.
boost::system::error_code makeStatusError(unsigned status);

/// Whether a server or a proxy answered with the status `ec.value()`.
bool isStatusError(const boost::system::error_code& ec);

} // namespace corvane::http
