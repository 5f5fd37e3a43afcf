#include <corvane/Addresses.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/ScriptedPeer.h>

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include <netinet/in.h>
#include <unistd.h>

namespace {

using namespace support;
using testing::HasSubstr;

const std::string page = std::string("https://") + corvane::addresses::serviceWebHost + "/page";

TEST(Sandbox, ServesTheServiceHostOverVerifiedTls)
{
    const Nginx nginx;
    nginx.put("/page", "hello");
    EXPECT_EQ(run({"curl", "-sS", page}), "hello");
}

TEST(Sandbox, BadCertificatesFailForTheirOwnReason)
{
    const std::pair<CertificateKind, const char*> cases[] = {
        {CertificateKind::Expired, "expired"},
        {CertificateKind::SelfSigned, "self-signed"},
        {CertificateKind::WrongName, "subject name"},
    };
    for (const auto& [kind, reason] : cases) {
        const Nginx nginx({.certificate = kind});
        Process curl({"curl", "-sS", page});
        EXPECT_NE(curl.wait(), 0);
        EXPECT_THAT(curl.errors(), HasSubstr(reason));
    }
}

TEST(Sandbox, ProxiesCarryRequestsToAScriptedPeer)
{
    const ScriptedPeer origin(
        [certificate = makeCertificate()](PeerConnection& client) {
            client.startTls(certificate);
            client.write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n" + client.readRequest().target);
        },
        443);
    const Tinyproxy http({"ann", "secret"});
    const Microsocks socks({"ann", "secret"});

    EXPECT_EQ(run({"curl", "-sS", "-x", "http://ann:secret@127.0.0.1:" + std::to_string(http.port()), page}), "/page");
    EXPECT_EQ(run({"curl", "-sS", "-x", "socks5h://ann:secret@127.0.0.1:" + std::to_string(socks.port()), page}),
              "/page");
    EXPECT_THAT(http.log(), HasSubstr("CONNECT www.tiktok.com:443"));
    EXPECT_THAT(socks.log(), HasSubstr("www.tiktok.com:443"));
}

/// The memory mappings of this process: a thread that has ended keeps its stack's until it is joined.
std::size_t mappingCount()
{
    std::ifstream maps("/proc/self/maps");
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(maps), {}, '\n'));
}

TEST(Sandbox, AScriptedPeerKeepsNoThreadForAConnectionThatHasEnded)
{
    const ScriptedPeer peer([](PeerConnection& client) { client.write("bye"); });
    const std::size_t before = mappingCount();
    constexpr int connections = 2000;
    for (int count = 0; count < connections; ++count) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(peer.port()), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        ASSERT_EQ(connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << count;
        // The peer hangs up when the script has ended.
        char bytes[16];
        while (read(socket, bytes, sizeof bytes) > 0) {
        }
        close(socket);
    }
    EXPECT_EQ(peer.connectionCount(), connections);
    // Only the scripts that ended since the last connection came may wait to be joined, two mappings each.
    EXPECT_LT(mappingCount(), before + 20);
}

TEST(Sandbox, HasNoRouteOut)
{
    EXPECT_EQ(run({"ip", "route"}), "");
}

} // namespace
