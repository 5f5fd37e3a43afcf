#include <corvane/http/text/HttpError.h>

namespace corvane::http::error {

namespace {

class http_category_t final : public boost::system::error_category
{
public:
    using error_category::message;

    const char* name() const noexcept override { return "corvane.http"; }

    std::string message(int value) const override
    {
        switch (value) {
        case feature_not_implemented:
            return "feature not implemented";
        case connection_closed_by_server:
            return "connection closed by server";
        case invalid_url:
            return "invalid url";
        case invalid_scheme:
            return "invalid scheme";
        case timeout:
            return "timeout";
        case pipeline_error:
            return "pipeline error";
        case pool_disposed:
            return "pool disposed";
        case too_many_redirects:
            return "too many redirects";
        case body_too_large:
            return "body too large";
        case unusable_proxy:
            return "the proxy cannot be used";
        case insecure_redirect:
            return "a redirect from HTTPS to plain HTTP was refused";
        case proxy_login_required:
            return "the proxy wants a login: set its user name and password";
        case refused_address:
            return "the address is not one that is fetched from";
        case slow_answer:
            return "the body comes too slowly";
        case refused_answer:
            return "the answer was refused by its first bytes";
        }
        return "unknown http error";
    }
};

constinit const http_category_t category;

} // namespace

const boost::system::error_category& http_category()
{
    return category;
}

boost::system::error_code make_error_code(http_error_t value)
{
    return {value, http_category()};
}

} // namespace corvane::http::error
