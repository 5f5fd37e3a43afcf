#include <Platform/BusRelay.h>
#include <support/Buses.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr char peerName[] = "org.pelmora.RelayPeer";
constexpr char peerPath[] = "/org/pelmora/peer";
constexpr char peerInterface[] = "org.pelmora.RelayPeer";
/// The peer's signal after each late answer: it comes after that answer on the same connection.
constexpr char answeredSignal[] = "Answered";
constexpr char noReply[] = "org.freedesktop.DBus.Error.NoReply";

/// Lets a call of the peer's wait for the test to let it be answered.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

/// A program's service on the bus: `Quick` is answered at once with its argument, `Held` once the gate opens, and
/// then followed by the signal `Answered`. Counts the calls that reach it.
class Peer
{
public:
    explicit Peer(const std::string& address)
        : m_service(
              peerName, [this](const QDBusMessage& call) { return answer(call); }, address, peerPath)
    {}
    ~Peer() { m_gate.open(); }

    void letHeldCallBeAnswered() { m_gate.open(); }
    int calls() const { return m_calls; }

private:
    QDBusMessage answer(const QDBusMessage& call)
    {
        ++m_calls;
        if (call.member() != "Held")
            return call.createReply(call.arguments());
        m_gate.wait();
        m_service.send(call.createReply(QString("late")));
        m_service.send(QDBusMessage::createSignal(peerPath, peerInterface, answeredSignal));
        return {};
    }

    Gate m_gate;
    std::atomic<int> m_calls = 0;
    support::BusService m_service;
};

/// This process's connection through the relay, from the bus's own library, which shows every message that reaches
/// it: also a reply that nothing awaits any more.
class Client
{
public:
    explicit Client(const QString& address)
    {
        DBusError error;
        dbus_error_init(&error);
        m_connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
        if (m_connection && dbus_bus_register(m_connection, &error))
            dbus_bus_add_match(m_connection, "type='signal',interface='org.pelmora.RelayPeer'", &error);
        m_error = error.message ? error.message : "";
        dbus_error_free(&error);
        if (m_connection)
            dbus_connection_add_filter(m_connection, &Client::filter, this, nullptr);
    }
    ~Client()
    {
        if (!m_connection)
            return;
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Empty where the connection was made and registered with the bus.
    const std::string& error() const { return m_error; }
    std::string uniqueName() const { return dbus_bus_get_unique_name(m_connection); }

    struct Outcome
    {
        uint32_t serial = 0;
        /// The reply's first string, or the error's name.
        std::string reply;
        std::string error;
        std::string errorText;
    };

    /// Calls `member` of the peer with `text`, waiting as long as the bus's library does.
    Outcome call(const char* member, const char* text = "quick")
    {
        return await(dbus_message_new_method_call(peerName, peerPath, peerInterface, member), text);
    }

    /// Calls `member` of the bus daemon itself with `text`.
    Outcome callBus(const char* member, const char* text)
    {
        return await(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member),
                     text);
    }

    /// Sends `message` with `text` as its argument and waits for its reply or error.
    Outcome await(DBusMessage* message, const char* text)
    {
        dbus_message_append_args(message, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        DBusPendingCall* pending = nullptr;
        Outcome outcome;
        dbus_connection_send_with_reply(m_connection, message, &pending, DBUS_TIMEOUT_USE_DEFAULT);
        outcome.serial = dbus_message_get_serial(message);
        dbus_message_unref(message);
        if (!pending)
            return {.error = "not sent"};
        dbus_pending_call_block(pending);
        DBusMessage* reply = dbus_pending_call_steal_reply(pending);
        dbus_pending_call_unref(pending);
        DBusError error;
        dbus_error_init(&error);
        if (dbus_set_error_from_message(&error, reply)) {
            outcome.error = error.name;
            outcome.errorText = error.message ? error.message : "";
        } else if (const char* first = nullptr;
                   dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &first, DBUS_TYPE_INVALID)) {
            outcome.reply = first;
        }
        dbus_error_free(&error);
        dbus_message_unref(reply);
        return outcome;
    }

    /// Reads and handles what has come, without waiting. False once the connection has closed.
    bool dispatch()
    {
        dbus_connection_read_write_dispatch(m_connection, 0);
        return dbus_connection_get_is_connected(m_connection);
    }

    /// Sends a signal with a body of `size` bytes, without waiting.
    void sendSignal(size_t size)
    {
        DBusMessage* message = dbus_message_new_signal(peerPath, peerInterface, "Bulk");
        const std::string body(size, 'x');
        const char* text = body.c_str();
        dbus_message_append_args(message, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        dbus_connection_send(m_connection, message, nullptr);
        dbus_message_unref(message);
    }

    /// The serials that the replies and errors which reached the connection's filter answer: those that no pending
    /// call took.
    std::vector<uint32_t> unawaitedReplies() const { return m_unawaitedReplies; }
    bool sawSignal(const std::string& member) const
    {
        return std::find(m_signals.begin(), m_signals.end(), member) != m_signals.end();
    }

private:
    static DBusHandlerResult filter(DBusConnection* connection, DBusMessage* message, void* data)
    {
        auto& client = *static_cast<Client*>(data);
        switch (dbus_message_get_type(message)) {
        case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        case DBUS_MESSAGE_TYPE_ERROR:
            client.m_unawaitedReplies.push_back(dbus_message_get_reply_serial(message));
            return DBUS_HANDLER_RESULT_HANDLED;
        case DBUS_MESSAGE_TYPE_SIGNAL:
            client.m_signals.push_back(dbus_message_get_member(message));
            return DBUS_HANDLER_RESULT_HANDLED;
        case DBUS_MESSAGE_TYPE_METHOD_CALL: {
            // Another program's call to this one: answered with the process's own name.
            DBusMessage* reply = dbus_message_new_method_return(message);
            const char* text = "from the program";
            dbus_message_append_args(reply, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
            dbus_connection_send(connection, reply, nullptr);
            dbus_message_unref(reply);
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        default:
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
    }

    DBusConnection* m_connection = nullptr;
    std::string m_error;
    std::vector<uint32_t> m_unawaitedReplies;
    std::vector<std::string> m_signals;
};

/// A real bus daemon with the peer on it, and the relay to it.
class BusRelay : public testing::Test
{
protected:
    void SetUp() override
    {
        m_relay = Platform::BusRelay::start(QByteArray::fromStdString(m_bus.address()), [this] { ++m_slowTold; });
        ASSERT_TRUE(m_relay) << "the relay did not connect to " << m_bus.address();
    }

    support::OwnBus m_bus;
    Peer m_peer{m_bus.address()};
    std::atomic<int> m_slowTold = 0;
    std::unique_ptr<Platform::BusRelay> m_relay;
};

TEST_F(BusRelay, passesAnswersSignalsAndTheCallsOfOtherProgramsBothWays)
{
    Client client(m_relay->address());
    ASSERT_EQ(client.error(), "");

    EXPECT_EQ(client.call("Quick", "passed").reply, "passed");

    // Another program calls this one, through the bus, and waits for its answer.
    support::Process caller({"dbus-send", "--bus=" + m_bus.address(), "--print-reply", "--dest=" + client.uniqueName(),
                             "/", "org.pelmora.Test.Ask"});
    ASSERT_TRUE(support::waitUntil([&] { return client.dispatch() && !caller.isRunning(); }));
    EXPECT_EQ(caller.wait(), 0) << caller.errors();
    EXPECT_NE(caller.output().find("from the program"), std::string::npos) << caller.output();

    support::run(
        {"dbus-send", "--bus=" + m_bus.address(), "--type=signal", peerPath, std::string(peerInterface) + ".Told"});
    EXPECT_TRUE(support::waitUntil([&] { return client.dispatch() && client.sawSignal("Told"); }))
        << "the bus's signal never reached the program";
    EXPECT_EQ(m_slowTold, 0);
}

// A call whose peer is slow is given an error within the bound, the calls after it are given one at once without
// reaching anyone, and its reply is dropped when it comes: then calls pass again.
TEST_F(BusRelay, givesALateCallAnErrorFailsTheCallsBehindItAtOnceAndDropsTheLateReply)
{
    Client client(m_relay->address());
    ASSERT_EQ(client.error(), "");
    // The peer is held for as long as the call lasts: an error here is the relay's, not the peer's.
    const Client::Outcome held = client.call("Held");
    EXPECT_EQ(held.error, noReply);
    EXPECT_NE(held.errorText.find("250 ms"), std::string::npos) << held.errorText;
    EXPECT_EQ(m_slowTold, 1);

    const int callsBefore = m_peer.calls();
    const Client::Outcome behind = client.call("Quick");
    EXPECT_EQ(behind.error, noReply) << "a call behind an overdue one was " << behind.reply;
    EXPECT_EQ(m_peer.calls(), callsBefore) << "a call behind an overdue one reached its peer";

    m_peer.letHeldCallBeAnswered();
    ASSERT_TRUE(support::waitUntil([&] { return client.dispatch() && client.sawSignal(answeredSignal); }))
        << "the peer's signal after its late answer never came";
    const std::vector<uint32_t> unawaited = client.unawaitedReplies();
    EXPECT_EQ(std::count(unawaited.begin(), unawaited.end(), held.serial), 0) << "the late reply reached the program";

    const Client::Outcome after = client.call("Quick", "again");
    EXPECT_EQ(after.reply, "again") << "a call after the late reply had come failed: " << after.error << ": "
                                    << after.errorText;
    EXPECT_EQ(m_slowTold, 1) << "the slow bus was told of more than once";
}

struct BehindCase
{
    const char* name;
    std::function<Client::Outcome(Client&)> call;
    /// Whether the call goes to the peer whose call is overdue, and so is given the error at once.
    bool toTheSlowPeer;
};

// While a call to one peer is overdue, only the calls to that same peer fail at once: the bus daemon's own calls,
// by which the program subscribes to signals and looks up names, are passed on and answered.
TEST_F(BusRelay, failsAtOnceOnlyTheCallsToThePeerWhoseCallIsOverdue)
{
    constexpr char laterInterface[] = "org.pelmora.Later";
    Client client(m_relay->address());
    ASSERT_EQ(client.error(), "");
    ASSERT_EQ(client.call("Held").error, noReply);

    const BehindCase cases[] = {
        {"the bus's GetNameOwner", [](Client& c) { return c.callBus("GetNameOwner", peerName); }, false},
        {"the bus's AddMatch",
         [&](Client& c) {
             return c.callBus("AddMatch", ("type='signal',interface='" + std::string(laterInterface) + "'").c_str());
         },
         false},
        {"the slow peer's Quick", [](Client& c) { return c.call("Quick"); }, true},
    };
    for (const BehindCase& behind : cases) {
        const int callsBefore = m_peer.calls();
        const Client::Outcome outcome = behind.call(client);
        if (behind.toTheSlowPeer) {
            EXPECT_EQ(outcome.error, noReply) << behind.name << " was " << outcome.reply;
            EXPECT_EQ(m_peer.calls(), callsBefore) << behind.name << " reached the slow peer";
        } else {
            EXPECT_EQ(outcome.error, "") << behind.name << ": " << outcome.errorText;
        }
    }

    // The match added while the peer was slow holds: the bus passes its signal.
    support::run(
        {"dbus-send", "--bus=" + m_bus.address(), "--type=signal", peerPath, std::string(laterInterface) + ".Later"});
    EXPECT_TRUE(support::waitUntil([&] { return client.dispatch() && client.sawSignal("Later"); }))
        << "the signal of the match added during the slow peer's spell never reached the program";
}

TEST_F(BusRelay, refusesAnotherProcessAndServesItsOwn)
{
    support::Process refused({"dbus-send", "--bus=" + m_relay->address().toStdString(), "--print-reply",
                              "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"});
    EXPECT_NE(refused.wait(), 0) << "another process reached the bus through the relay:\n" << refused.output();

    Client client(m_relay->address());
    ASSERT_EQ(client.error(), "");
    EXPECT_EQ(client.call("Quick", "own").reply, "own");
}

struct EndCase
{
    const char* name;
    /// Makes the bus go away or stop reading, and has the client write on.
    std::function<void(support::OwnBus&, Client&)> fail;
};

// Both sockets close where the bus goes away or stops reading what the process writes: the process's calls then
// fail at once.
TEST(BusRelayEnd, comesWhenTheBusGoesOrStopsReading)
{
    constexpr size_t bufferLimit = 1 << 20;
    constexpr size_t signalSize = 64 * 1024;
    const EndCase cases[] = {
        {"the bus gone", [](support::OwnBus& bus, Client&) { kill(bus.process(), SIGKILL); }},
        {"the bus not reading",
         [](support::OwnBus& bus, Client& client) {
             bus.pause();
             // Far more than the relay holds and the system's buffers besides.
             for (size_t sent = 0; sent < 64 * bufferLimit && client.dispatch(); sent += signalSize)
                 client.sendSignal(signalSize);
         }},
    };
    for (const EndCase& endCase : cases) {
        support::OwnBus bus;
        const auto relay = Platform::BusRelay::start(QByteArray::fromStdString(bus.address()), {},
                                                     Platform::BusRelay::defaultBound, bufferLimit);
        ASSERT_TRUE(relay) << endCase.name;
        Client client(relay->address());
        ASSERT_EQ(client.error(), "") << endCase.name;
        endCase.fail(bus, client);
        EXPECT_TRUE(support::waitUntil([&] { return !client.dispatch(); }))
            << endCase.name << ": the program's connection stayed open";
        bus.resume();
    }
}

} // namespace
