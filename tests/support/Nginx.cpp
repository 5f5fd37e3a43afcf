/*
 * Runs nginx in a temporary folder that holds its configuration, its pages and its log. The
 * constructor writes the configuration from the options, starts the process and waits for both
 * ports. After that, put() adds files that nginx serves from www, and accessLog() reads back what
 * it logged.
 */
#include "Nginx.h"

#include "Files.h"

#include <sstream>

namespace support {
namespace {

std::string configuration(const std::string& folder, const NginxOptions& options)
{
    const Certificate certificate = makeCertificate(options.certificate);
    std::ostringstream text;
    // With no daemon and no master process, nginx stays the very process that was started, so
    // killing that one ends the server.
    text << "user root; master_process off; daemon off; pid " << folder << "/pid;\n"
         << "events {}\nhttp {\n"
         << "include /etc/nginx/mime.types; default_type application/octet-stream;\n"
         << "log_format line '" << options.logFormat << "'; access_log " << folder << "/access.log line;\n"
         << "ssl_certificate " << certificate.chain << "; ssl_certificate_key " << certificate.key << ";\n"
         << "ssl_protocols " << options.tlsProtocols << ";\n";
    // Each kind of temporary file gets a place in the test's folder instead of nginx's built-in
    // path.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        text << kind << "_temp_path " << folder << '/' << kind << ";\n";
    text << options.http << "\nserver {\n"
         << "listen " << options.httpPort << "; listen [::1]:" << options.httpPort << ";\n"
         << "listen " << options.httpsPort << " ssl; listen [::1]:" << options.httpsPort << " ssl;\n"
         << "root " << folder << "/www;\n"
         << options.server << "\n}\n}\n";
    return text.str();
}

Command prepare(const std::filesystem::path& folder, const NginxOptions& options)
{
    std::filesystem::create_directory(folder / "www");
    writeFile(folder / "nginx.conf", configuration(folder, options));
    return {"/usr/sbin/nginx", "-e", "stderr", "-p", folder, "-c", folder / "nginx.conf"};
}

} // namespace

// The folder must be initialised before the process, since prepare fills it before nginx starts.
Nginx::Nginx(const NginxOptions& options) : m_folder(makeTemporaryFolder()), m_process(prepare(m_folder, options))
{
    m_process.waitForPort(options.httpPort);
    m_process.waitForPort(options.httpsPort);
}

void Nginx::put(std::string_view path, std::string_view content) const
{
    // The leading slash has to go: appending the absolute "/a/b.txt" to root() would discard
    // root() and write outside the folder.
    writeFile(root() / std::filesystem::path(path).relative_path(), content);
}

std::vector<std::string> Nginx::accessLog() const
{
    std::vector<std::string> lines;
    std::istringstream log(readFile(m_folder / "access.log"));
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

} // namespace support
