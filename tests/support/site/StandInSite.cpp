#include "StandInSite.h"

#include <corvane/Addresses.h>
#include <support/Files.h>

namespace support::site {
namespace {

// The capture scripts match "domain/api/...", which any other port would break.
constexpr std::uint16_t httpsPort = 443;

} // namespace

// The peer is declared last, so all that serve uses exists before the first connection and
// outlives the peer.
StandInSite::StandInSite(World world)
    : m_world(std::move(world)),
      m_certificate(makeCertificate()),
      m_peer([this](PeerConnection& client) { serve(client); }, httpsPort)
{}

void StandInSite::change(const std::function<void(World&)>& edit)
{
    const std::lock_guard lock(m_mutex);
    // The edit runs under the lock, which is not recursive: calling a member that locks from
    // inside it would deadlock.
    edit(m_world);
}

void StandInSite::tamper(Tamperer tamperer)
{
    const std::lock_guard lock(m_mutex);
    m_tamperer = std::move(tamperer);
}

std::vector<Request> StandInSite::requests(std::string_view text) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Request> matches;
    std::ranges::copy_if(m_requests, std::back_inserter(matches), [&](const Request& request) {
        // Host and target are joined, so a text may span both; an empty text matches every
        // request.
        return (request.host() + request.target).find(text) != std::string::npos;
    });
    return matches;
}

std::size_t StandInSite::requestCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void StandInSite::forgetRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::string StandInSite::settingsUrl()
{
    return std::string("https://") + corvane::addresses::makerDownloadHost + "/app/settings/pelmora.settings.json";
}

void StandInSite::serve(PeerConnection& client)
{
    client.startTls(m_certificate);
    for (bool open = true; open;) {
        Request request{client.readRequest()};
        request.client = client.clientAddress();
        // The lock is released once answer returns, so a delayed or trickled response does not
        // hold up other connections.
        open = send(client, request, answer(request));
    }
}

Response StandInSite::answer(const Request& request)
{
    const std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    Response response = respond(m_world, request);
    if (m_tamperer)
        m_tamperer(request, response);
    return response;
}

std::vector<std::string> missingFiles(const std::filesystem::path& folder, const FileSet& expected)
{
    std::vector<std::string> missing;
    for (const auto& [path, bytes] : expected) {
        // Only expected paths are looked at, so extra files in the folder go unreported.
        if (readFile(folder / path) != bytes)
            missing.push_back(path);
    }
    return missing;
}

} // namespace support::site
