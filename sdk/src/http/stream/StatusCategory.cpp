#include <corvane/http/stream/StatusCategory.h>

#include <boost/beast/http/status.hpp>

namespace corvane::http {

namespace detail {

namespace {

namespace errc = boost::system::errc;
using boost::beast::http::int_to_status;
using boost::beast::http::status;

class http_category final : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "corvane.http"; }

    std::string message(int value) const override { return std::string(obsolete_reason(int_to_status(value))); }

    boost::system::error_condition default_error_condition(int value) const noexcept override
    {
        switch (int_to_status(value)) {
        case status::unauthorized:
        case status::forbidden:
            return errc::permission_denied;
        case status::not_found:
            return errc::no_such_file_or_directory;
        default:
            return {value, *this};
        }
    }
};

} // namespace

const boost::system::error_category& get_http_category()
{
    static const http_category category;
    return category;
}

} // namespace detail

boost::system::error_code makeStatusError(unsigned status)
{
    return {static_cast<int>(status), detail::get_http_category()};
}

bool isStatusError(const boost::system::error_code& ec)
{
    return ec.category() == detail::get_http_category();
}

} // namespace corvane::http
