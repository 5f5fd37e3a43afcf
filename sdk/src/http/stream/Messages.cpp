#include "stream/Messages.h"

#include <corvane/tcp/ProxyMessages.h>

namespace corvane::http::detail {

namespace {

using beast::http::field;

constexpr int http11 = 11;

std::string hostField(const std::string& host, const StreamOptions& options)
{
    const std::string port = portOfService(options.get(option::service, ""));
    const bool isDefaultPort = port == portOfService(options.get(option::scheme, ""));
    return tcp::bracketHost(host) + (isDefaultPort ? "" : ':' + port);
}

void insertAdditionalFields(Request& request, const StreamOptions& options)
{
    const auto additional = options.get_child_optional(option::additional);
    if (!additional)
        return;
    for (const auto& [name, node] : *additional) {
        // Values come from servers and pages too, and Beast would send a line break as the start of another field.
        if ((name + node.data()).find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("line break in a header field");
        request.insert(name, node.data());
    }
}

void setDefault(Request& request, field name, const char* value)
{
    if (request.count(name) == 0)
        request.set(name, value);
}

std::string versionText(unsigned version)
{
    return "HTTP/" + std::to_string(version / 10) + '.' + std::to_string(version % 10);
}

std::string withFields(std::string startLine, const beast::http::fields& fields)
{
    std::string text = std::move(startLine) + "\r\n";
    for (const auto& item : fields)
        text.append(item.name_string()).append(": ").append(item.value()).append("\r\n");
    return text + "\r\n";
}

} // namespace

Request buildRequest(const std::string& target, const StreamOptions& options, bool throughHttpProxy)
{
    Request request(methodOf(options), target.empty() ? "/" : target, options.get(option::version, http11));
    if (const auto keepAlive = options.get_optional<bool>(option::keepAlive))
        request.keep_alive(*keepAlive);
    if (const auto host = options.get_optional<std::string>(option::host))
        request.set(field::host, hostField(*host, options));
    insertAdditionalFields(request, options);

    if (const auto user = options.get_optional<std::string>(option::proxyUser); user && throughHttpProxy)
        request.set(field::proxy_authorization,
                    tcp::makeProxyAuthorization(*user, options.get(option::proxyPassword, "")));
    setDefault(request, field::accept, "*/*");
    setDefault(request, field::accept_encoding, "gzip, deflate");

    if (const auto content = options.get_child_optional(option::content))
        request.body() = {content->data().data(), content->data().size()};
    request.prepare_payload();
    return request;
}

std::string headerText(const Request::header_type& header)
{
    return withFields(std::string(header.method_string()) + ' ' + std::string(header.target()) + ' ' +
                          versionText(header.version()),
                      header);
}

std::string headerText(const ResponseHeader& header)
{
    return withFields(versionText(header.version()) + ' ' + std::to_string(header.result_int()) + ' ' +
                          std::string(header.reason()),
                      header);
}

} // namespace corvane::http::detail
