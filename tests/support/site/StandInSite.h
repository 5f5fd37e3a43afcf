#pragma once

#include "World.h"

#include <support/ScriptedPeer.h>

#include <filesystem>

namespace support::site {

/// Stands in for the service on port 443 of the sandbox, under the service's own host names, and is as demanding:
/// media need the page's cookie and the referer, lists come only on scrolling, liked posts only with the session.
/// All members may be called from any thread.
class StandInSite
{
public:
    /// May change or replace the site's answer, to stage a fault. Calls are serialised and must not call the site.
    using Tamperer = std::function<void(const Request&, Response&)>;

    explicit StandInSite(World world = {});

    /// Edits what is served from now on, for instance to publish a post.
    void change(const std::function<void(World&)>& edit);

    /// Replaces the tamperer; an empty one restores the honest answers.
    void tamper(Tamperer tamperer);

    /// The requests so far whose host and target, such as "media.tiktok.com/v/101.mp4", contain `text`.
    std::vector<Request> requests(std::string_view text = {}) const;
    /// How many requests came so far: it grows for as long as a run goes on.
    std::size_t requestCount() const;
    void forgetRequests();

    /// The address of a settings document that names `World::userAgent`.
    static std::string settingsUrl();

private:
    void serve(PeerConnection& client);
    Response answer(const Request& request);

    mutable std::mutex m_mutex;
    World m_world;
    Tamperer m_tamperer;
    std::vector<Request> m_requests;
    Certificate m_certificate;
    ScriptedPeer m_peer;
};

/// The paths of `expected` that are missing below `folder` or have other bytes.
std::vector<std::string> missingFiles(const std::filesystem::path& folder, const FileSet& expected);

} // namespace support::site
