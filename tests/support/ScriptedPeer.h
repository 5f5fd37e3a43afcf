#pragma once

#include "PeerConnection.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace support {

/// A TCP server on 127.0.0.1 for the faults that no real server makes on demand.
/// It runs its script once for each connection, each on a thread of its own, which is joined once the script has
/// ended: a peer that serves many thousand connections holds threads only for those still open.
class ScriptedPeer
{
public:
    using Script = std::function<void(PeerConnection&)>;

    /// Listens on `port`, or on a free one. Throws if it cannot.
    explicit ScriptedPeer(Script script, std::uint16_t port = 0);
    /// Ends all connections and waits for their scripts.
    ~ScriptedPeer();

    std::uint16_t port() const { return m_port; }
    int connectionCount() const { return m_connectionCount; }

private:
    void acceptConnections();
    void serve(int socket, int number);
    /// Joins the threads of the scripts that have ended.
    void joinEndedScripts();

    Script m_script;
    std::uint16_t m_port;
    int m_listener;
    std::atomic<int> m_connectionCount = 0;
    std::mutex m_mutex;
    std::set<int> m_openSockets;
    /// By connection number, until joined.
    std::map<int, std::thread> m_scripts;
    /// The numbers of the connections whose scripts have ended.
    std::vector<int> m_endedScripts;
    std::thread m_acceptor;
};

} // namespace support
