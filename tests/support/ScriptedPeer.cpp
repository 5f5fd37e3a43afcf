/*
 * Serves each connection to a loopback port with a caller's script, on a thread of its own. The
 * acceptor thread registers each socket, numbers it and starts `serve`, which leaves the number
 * behind when the script ends. The acceptor joins such threads when the next connection comes, and
 * the destructor joins the rest. One mutex guards the sockets, threads and ended numbers that
 * these threads share.
 */
#include "ScriptedPeer.h"

#include "Process.h"

#include <csignal>
#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace support {
namespace {

int listenOn(std::uint16_t port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(listener, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) || listen(listener, SOMAXCONN))
        throw std::system_error(errno, std::generic_category(), "cannot listen on " + std::to_string(port));
    return listener;
}

// OpenSSL writes without MSG_NOSIGNAL. Only the peer's threads are shielded, so the code under test is not.
void blockBrokenPipeSignal()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

} // namespace

// The acceptor is declared last in the class, so every member that its thread uses is initialised
// before it starts.
ScriptedPeer::ScriptedPeer(Script script, std::uint16_t port)
    : m_script(std::move(script)),
      m_port(port ? port : freePort()),
      m_listener(listenOn(m_port)),
      m_acceptor([this] { acceptConnections(); })
{}

ScriptedPeer::~ScriptedPeer()
{
    // On Linux this wakes the blocked `accept4` with an error, which ends the acceptor. Closing
    // waits for the join, lest the descriptor's number be reused while the acceptor still uses it.
    shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    close(m_listener);
    {
        const std::lock_guard lock(m_mutex);
        for (const int socket : m_openSockets)
            shutdown(socket, SHUT_RDWR);
    }
    // The lock is released by now, because each script needs it to finish.
    for (auto& [number, script] : m_scripts)
        script.join();
}

void ScriptedPeer::acceptConnections()
{
    // Script threads inherit this mask from the acceptor that starts them.
    blockBrokenPipeSignal();
    for (;;) {
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0 && errno != EINTR && errno != ECONNABORTED)
            return;
        if (socket < 0)
            continue;
        joinEndedScripts();
        // Held until the thread is in the map, so that even a script that ends at once records its
        // number after its entry exists.
        const std::lock_guard lock(m_mutex);
        m_openSockets.insert(socket);
        const int number = m_connectionCount++;
        m_scripts.emplace(number, std::thread(&ScriptedPeer::serve, this, socket, number));
    }
}

void ScriptedPeer::joinEndedScripts()
{
    std::vector<std::thread> ended;
    {
        const std::lock_guard lock(m_mutex);
        for (const int number : std::exchange(m_endedScripts, {}))
            if (const auto script = m_scripts.find(number); script != m_scripts.end()) {
                ended.push_back(std::move(script->second));
                m_scripts.erase(script);
            }
    }
    // Outside the lock, so that other scripts can end meanwhile.
    for (std::thread& script : ended)
        script.join();
}

void ScriptedPeer::serve(int socket, int number)
{
    try {
        PeerConnection connection(socket, number);
        m_script(connection);
    } catch (const ClientGone&) {
        // Hanging up is the client's right.
    }
    const std::lock_guard lock(m_mutex);
    // Taken off the list before closing, so the destructor cannot shut down an unrelated socket
    // that got the same number.
    m_openSockets.erase(socket);
    close(socket);
    m_endedScripts.push_back(number);
}

} // namespace support
