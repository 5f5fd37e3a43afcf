#include "pool/dispatcher.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <new>

namespace corvane::http::detail {

namespace {

namespace http = boost::beast::http;

template <class Body>
class parser_impl final : public response_parser
{
public:
    explicit parser_impl(http::response<Body>& destination)
    {
        // The caller's file is where the body goes; a string starts empty as the parser expects.
        if constexpr (std::is_same_v<Body, http::file_body>)
            m_parser.get().body() = std::move(destination.body());
    }

    http::basic_parser<false>& base() override { return m_parser; }
    unsigned status() const override { return m_parser.get().result_int(); }
    void moveMessage(void* destination) override { std::swap(m_parser.get(), *static_cast<Message*>(destination)); }

private:
    using Message = http::response<Body>;
    http::response_parser<Body> m_parser;
};

template <class Body>
struct dispatcher_impl final : dispatcher
{
    bool keepAlive(const void* response) const override
    {
        return static_cast<const http::response<Body>*>(response)->keep_alive();
    }

    bool isHeadRequest(const void* request) const override
    {
        return static_cast<const http::request<Body>*>(request)->method() == http::verb::head;
    }

    void asyncWrite(tcp::connection& transport, void* request, WriteHandler handler) const override
    {
        http::async_write(transport, *static_cast<http::request<Body>*>(request), std::move(handler));
    }

    std::unique_ptr<response_parser> makeParser(void* destination) const override
    {
        try {
            return std::make_unique<parser_impl<Body>>(*static_cast<http::response<Body>*>(destination));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
};

const dispatcher_impl<http::empty_body> emptyDispatcher;
const dispatcher_impl<http::string_body> stringDispatcher;
const dispatcher_impl<http::file_body> fileDispatcher;

} // namespace

const dispatcher* findDispatcher(const std::type_info& body)
{
    if (body == typeid(http::empty_body))
        return &emptyDispatcher;
    if (body == typeid(http::string_body))
        return &stringDispatcher;
    if (body == typeid(http::file_body))
        return &fileDispatcher;
    return nullptr;
}

} // namespace corvane::http::detail
