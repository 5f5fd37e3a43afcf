#pragma once

#include "Certificate.h"
#include "Process.h"

namespace support {

struct NginxOptions
{
    /// Directives for the server block, such as "location /gone { return 404; }".
    std::string server;
    /// Directives for the http block, such as further servers. They come before the main server.
    std::string http;
    std::string tlsProtocols = "TLSv1.2 TLSv1.3";
    CertificateKind certificate = CertificateKind::Good;
    /// The format of a line of the access log.
    std::string logFormat = "$request_method $host$request_uri $status";
    std::uint16_t httpPort = 80;
    std::uint16_t httpsPort = 443;
};

/// A real nginx that serves the files of `root()` over HTTP and HTTPS under every host name of the sandbox.
class Nginx
{
public:
    /// Returns when it listens. Throws if it does not start.
    explicit Nginx(const NginxOptions& options = {});

    std::filesystem::path root() const { return m_folder / "www"; }

    /// Makes `content` the answer for `path`, such as "/a/b.txt".
    void put(std::string_view path, std::string_view content) const;

    /// One line for each request. nginx writes it after the answer, so wait for the line you expect.
    std::vector<std::string> accessLog() const;

private:
    std::filesystem::path m_folder;
    Process m_process;
};

} // namespace support
