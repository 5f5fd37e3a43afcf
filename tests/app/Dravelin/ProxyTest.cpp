#include "MainFixture.h"

#include <AppUtils/proxy/ProxySettings.h>
#include <AppUtils/proxy/ProxyViewModel.h>
#include <Base/core/SettingsWriter.h>
#include <Dravelin/stacks/MediaStack.h>
#include <Platform/SecretStore.h>
#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/downloader/HttpDownloaderImpl.h>
#include <corvane/webengine/WebEngineView.h>
#include <corvane/webengine/WebEngineViewWrapper.h>
#include <support/Answer.h>
#include <support/CapturedLog.h>
#include <support/Process.h>
#include <support/Proxies.h>
#include <support/ScriptedPeer.h>
#include <support/qt/TimerLateness.h>

#include <QDBusConnectionInterface>

#include <QFile>

#include <boost/asio/io_context.hpp>

#include <csignal>
#include <iostream>
#include <mutex>
#include <set>

namespace {

using namespace test;

class ProxyTest : public MainFixture
{
protected:
    void useProxy()
    {
        AppUtils::Qml::ProxyViewModel& proxy = *m_main->settingsViewModel()->proxySettings()->proxy();
        proxy.setProxy({.address = "127.0.0.1",
                        .port = std::to_string(m_proxy.port()),
                        .user = m_login.user,
                        .password = m_login.password});
        proxy.setEnabled(true);
    }

    void downloadAndExpectItThroughTheProxy(const site::Post& post)
    {
        const std::size_t tunnelsBefore = tunnels();
        paste(post.link());
        ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
        EXPECT_GT(tunnels(), tunnelsBefore) << m_proxy.log();
    }

    std::size_t tunnels() const
    {
        const std::string log = m_proxy.log();
        std::size_t count = 0;
        for (std::size_t at = log.find("CONNECT"); at != std::string::npos; at = log.find("CONNECT", at + 1))
            ++count;
        return count;
    }

    static std::string settingsText()
    {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    support::ProxyLogin m_login{.user = "user-1", .password = "pass.word-2"};
    support::Tinyproxy m_proxy{m_login, "127.0.0.2"};
};

TEST_F(ProxyTest, downloadsGoThroughTheProxyAfterARestartAndAfterAFolderChange)
{
    start();
    useProxy();
    downloadAndExpectItThroughTheProxy(m_post);

    // A restart of the program: the proxy comes back from the settings and the secret store.
    m_main.reset();
    start();
    const site::Post second{.id = "7002", .author = "ana", .createTime = 1700000100};
    m_site.change([&](site::World& world) { world.accounts[0].posts.push_back(second); });
    downloadAndExpectItThroughTheProxy(second);

    // A new folder means a new core, which must get the proxy although it has not changed.
    ASSERT_TRUE(m_main->settingsViewModel()->resetOutputFolder(QDir::homePath() + "/Elsewhere"));
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    downloadAndExpectItThroughTheProxy(m_post);

    EXPECT_THAT(settingsText(), testing::Not(testing::HasSubstr(m_login.password)));
    EXPECT_THAT(settingsText(), testing::HasSubstr(m_login.user));
}

TEST_F(ProxyTest, aPasswordWithOuterBlanksIsKeptAsItIsAndOnlyInTheSecretStore)
{
    QSettings().setValue("Proxy/proxyPassword", " blank at both ends "); // As an older release left it.
    QSettings().setValue("Proxy/proxyHost", "127.0.0.1");
    QSettings().setValue("Proxy/proxyPort", "3128");
    QSettings().setValue("Proxy/proxyLogin", "user");
    start();

    EXPECT_EQ(m_main->settingsViewModel()->proxySettings()->proxy()->password(), " blank at both ends ");
    // The secret store is written on a thread of its own, and the copy in the clear removed once that is done.
    EXPECT_TRUE(support::waitUntil([] { return !QSettings().contains("Proxy/proxyPassword"); }));
    EXPECT_EQ(Platform::SecretStore().read("Proxy/proxyPassword"), " blank at both ends ");
    EXPECT_THAT(settingsText(), testing::Not(testing::HasSubstr("blank at both ends")));
}

/// The program started with a proxy whose password is in a keyring that does not answer until `answer`.
class SilentKeyringTest : public ProxyTest
{
protected:
    using ProxyViewModel = AppUtils::Qml::ProxyViewModel;

    void startWithSilentKeyring(bool passwordStored)
    {
        const auto* bus = QDBusConnection::sessionBus().interface();
        ASSERT_TRUE(support::waitUntil([&] { return bus->isServiceRegistered("org.freedesktop.secrets").value(); }));
        if (passwordStored) {
            ASSERT_TRUE(Platform::SecretStore().write("Proxy/proxyPassword", QString::fromStdString(m_login.password)));
        }
        QSettings().setValue("Proxy/proxyEnabled", true);
        QSettings().setValue("Proxy/proxyHost", "127.0.0.1");
        QSettings().setValue("Proxy/proxyPort", m_proxy.port());
        QSettings().setValue("Proxy/proxyLogin", QString::fromStdString(m_login.user));

        m_keyring.signal(SIGSTOP);
        start();
        EXPECT_EQ(proxy().issue(), ProxyViewModel::ReadingPassword);
        EXPECT_EQ(proxy().problem(),
                  "The proxy password is being read from the keyring. Nothing is sent until it comes");
    }

    void answer() { m_keyring.signal(SIGCONT); }

    const ProxyViewModel& proxy() const { return *m_main->settingsViewModel()->proxySettings()->proxy(); }

    /// Only a proxy that has its password reaches the site, and from an address of its own.
    void expectEveryRequestThroughTheProxy() const
    {
        for (const site::Request& request : m_site.requests())
            EXPECT_EQ(request.client, "127.0.0.2") << request.host() << request.path();
    }

    support::Process m_keyring{{"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"}};
};

TEST_F(SilentKeyringTest, aSubscriptionAskedForMeanwhileWaitsForTheProxyAndReadsItsPagesThroughIt)
{
    // The highest intensity has no pause before the run.
    QSettings().setValue("Settings/interactionIntensity", 2);
    const support::CapturedLog log;
    startWithSilentKeyring(/*passwordStored=*/true);
    ASSERT_TRUE(m_main->stackListViewModel()->addByNameAndType(QString::fromStdString(m_post.author),
                                                               Dravelin::StackTypeEnum::User, "test"));
    auto* stack = static_cast<Dravelin::ViewModel::MediaStack*>(
        Dravelin::ViewModel::MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
    ASSERT_TRUE(stack);
    using Dravelin::ViewModel::MediaStack;
    const auto ended = [&] {
        return stack->state() == MediaStack::DoneState || stack->state() == MediaStack::ErrorState;
    };
    // The account's page waits; loaded now, it would fail, and so would the run once its attempts are used up.
    EXPECT_TRUE(support::waitUntil([&] { return log.count("a page waits for the proxy") > 0 || ended(); }));
    EXPECT_FALSE(ended()) << "the run ended while the keyring was silent, error " << stack->error();
    EXPECT_EQ(m_site.requests().size(), 0u);

    answer();
    ASSERT_TRUE(support::waitUntil(ended));
    EXPECT_EQ(stack->state(), MediaStack::DoneState) << "error " << stack->error();
    EXPECT_EQ(stack->feedCount(), 1);
    EXPECT_THAT(m_site.requests("/@" + m_post.author), testing::Not(testing::IsEmpty()));
    expectEveryRequestThroughTheProxy();
}

/// Whether the keyring holds the proxy's password, and what a post asked for before the keyring answers comes to.
struct SilentKeyringCase
{
    bool passwordStored;
    AppUtils::Qml::ProxyViewModel::Issue issueOnceAnswered;
    SingleMediaStack::State postState;
};

class ProxyWithSilentKeyringTest : public SilentKeyringTest, public testing::WithParamInterface<SilentKeyringCase>
{};

TEST_P(ProxyWithSilentKeyringTest, holdsUpNeitherTheWindowNorTheLibraryAndARequestWaitsForTheProxyAndGoesNowhereElse)
{
    const support::TimerLateness lateness;
    startWithSilentKeyring(GetParam().passwordStored);
    // Meanwhile a post is asked for: it waits, neither through the proxy nor around it.
    paste(m_post.link());
    EXPECT_TRUE(singleStack().isBusy());
    EXPECT_EQ(m_site.requests().size(), 0u);
    EXPECT_EQ(tunnels(), 0u);
    std::cout << "longest stall of the GUI thread: " << lateness.longestSeconds() << " s\n";
    // The keyring gives up on a reader after this long: no wait that long was the window's.
    EXPECT_LT(lateness.longest(), std::chrono::seconds(15));

    answer();
    EXPECT_TRUE(support::waitUntil([&] { return proxy().issue() == GetParam().issueOnceAnswered; }));
    ASSERT_TRUE(support::waitUntil([&] { return !singleStack().isBusy(); }));
    EXPECT_EQ(singleStack().state(), GetParam().postState);
    EXPECT_EQ(m_site.requests().empty(), !GetParam().passwordStored);
    expectEveryRequestThroughTheProxy();
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Proxy/proxyLogin").toString().toStdString(), m_login.user);
    EXPECT_TRUE(QSettings().value("Proxy/proxyEnabled").toBool());
}

INSTANTIATE_TEST_SUITE_P(
    ProxyTest, ProxyWithSilentKeyringTest,
    testing::Values(SilentKeyringCase{true, AppUtils::Qml::ProxyViewModel::NoIssue, SingleMediaStack::DoneState},
                    // The stored values stay, and nothing goes around the proxy.
                    SilentKeyringCase{false, AppUtils::Qml::ProxyViewModel::NoPassword, SingleMediaStack::ErrorState}),
    [](const testing::TestParamInfo<SilentKeyringCase>& info) {
        return info.param.passwordStored ? "withThePasswordStored" : "withNoPasswordStored";
    });

/// A proxy that hears the first byte of each connection, which names the protocol that its client speaks, and hangs
/// up. Each word is the protocol of the connections heard since the last call.
class ListeningProxy
{
public:
    std::uint16_t port() const { return m_peer.port(); }

    std::set<std::string> heard()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_heard, {});
    }

private:
    void listen(support::PeerConnection& connection)
    {
        const std::string first = connection.read(1);
        const std::lock_guard lock(m_mutex);
        m_heard.insert(first == "C" ? "HTTP" : first == "\4" ? "SOCKS4" : first == "\5" ? "SOCKS5" : "?" + first);
    }

    std::mutex m_mutex;
    std::set<std::string> m_heard;
    support::ScriptedPeer m_peer{[this](support::PeerConnection& connection) { listen(connection); }};
};

/// The core's downloads through the settings' proxy, to their end.
void downloadThrough(const std::shared_ptr<corvane::http::HttpConnectionSettings>& settings)
{
    boost::asio::io_context context;
    bool finished = false;
    const auto callback = [&](corvane::http::HttpDownloaderEvent::Event event, boost::system::error_code) {
        finished = finished || event == corvane::http::HttpDownloaderEvent::Finish;
        return true;
    };
    std::make_shared<corvane::http::HttpDownloaderImpl>(
        context.get_executor(), settings, std::string(site::webRoot) + "/page", nullptr, callback, nullptr)
        ->start();
    context.run_for(support::patience);
    EXPECT_TRUE(finished);
}

/// The web view's pages through Qt's proxy, to their end.
void openThroughTheApplicationProxy()
{
    corvane::webengine::WebEngineView view;
    corvane::webengine::WebEngineViewWrapper wrapper(
        view, [](const std::function<void()>& task) { task(); }, support::patience);
    support::Answer<corvane::webengine::WebEngineViewWrapper::LoadResult> loaded;
    wrapper.openPage(std::string(site::webRoot) + "/page", loaded);
    EXPECT_EQ(loaded.get(), corvane::webengine::WebEngineViewWrapper::LoadResult::Failed);
}

// The web view cannot speak every protocol of the core: where it cannot, it goes nowhere, neither around the proxy nor
// to it in another protocol.
// An issue without a row would be told by no word: the connection badge would blame the network, or the proxy's
// address, instead of the settings that hold every request back.
TEST(ProxyIssues, everyIssueHasItsRow)
{
    using AppUtils::Qml::ProxyViewModel;
    const QMetaEnum issues = QMetaEnum::fromType<ProxyViewModel::Issue>();
    ASSERT_GT(issues.keyCount(), 1);
    for (int index = 0; index < issues.keyCount(); ++index) {
        const auto issue = static_cast<ProxyViewModel::Issue>(issues.value(index));
        EXPECT_EQ(ProxyViewModel::problemOf(issue).isEmpty(), issue == ProxyViewModel::NoIssue) << issues.key(index);
    }
}

TEST(ProxyTypes, theWebViewSpeaksTheCoresProtocolToTheStoredProxyOrGoesNowhere)
{
    const struct
    {
        const char* stored;
        std::set<std::string> core;
        std::set<std::string> webView;
    } cases[] = {
        {"0", {"HTTP"}, {"HTTP"}},
        {"1", {"SOCKS4"}, {}},
        {"2", {"SOCKS5"}, {"SOCKS5"}},
        // Any other number counts as HTTP.
        {"7", {"HTTP"}, {"HTTP"}},
    };
    ListeningProxy proxy;
    for (const auto& [stored, core, webView] : cases) {
        SCOPED_TRACE(std::string("stored type ") + stored);
        Base::SettingsWriter::setValue("Proxy/migrationVersion", 1);
        Base::SettingsWriter::setValue("Proxy/proxyType", stored);
        Base::SettingsWriter::setValue("Proxy/proxyEnabled", true);
        Base::SettingsWriter::setValue("Proxy/proxyHost", "127.0.0.1");
        Base::SettingsWriter::setValue("Proxy/proxyPort", proxy.port());
        const auto connectionSettings = std::make_shared<corvane::http::HttpConnectionSettings>();
        AppUtils::Qml::ProxySettings settings(connectionSettings);
        settings.migrate();

        downloadThrough(connectionSettings);
        EXPECT_EQ(proxy.heard(), core) << "by the core";
        openThroughTheApplicationProxy();
        EXPECT_EQ(proxy.heard(), webView) << "by the web view";
    }
    AppUtils::Qml::ProxyViewModel::applyApplicationProxy(nullptr);
}

} // namespace
