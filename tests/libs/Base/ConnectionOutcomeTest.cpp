/*
 * Checks how a failed connection is put into words for the user. ConnectionOutcome::found picks
 * one fault from what was learnt about the proxy and the clock, and ConnectionOutcome::message
 * makes a map of that fault, the proxy's address and the proxy's own problem, if it has one. The
 * first test walks the enums for gaps, the second fixes which fault wins and the exact texts.
 */
#include <Base/network/ConnectionOutcome.h>

#include <gtest/gtest.h>

#include <QMetaEnum>

namespace {

using Base::ConnectionOutcome;
using Base::ProxyFault;
using Fault = ConnectionOutcome::Fault;

// A fault without a row would be told as a lost connection, and a fault of the proxy without one would not send the
// user to the proxy settings.
TEST(ConnectionOutcomeTest, everyFaultHasItsRowAndEveryFaultOfTheProxyItsOwn)
{
    const QMetaEnum faults = QMetaEnum::fromType<Fault>();
    // An enum without keys would let the loop below pass without checking anything.
    ASSERT_GT(faults.keyCount(), 1);
    for (int index = 0; index < faults.keyCount(); ++index) {
        const auto fault = static_cast<Fault>(faults.value(index));
        EXPECT_TRUE(ConnectionOutcome::hasRow(fault)) << faults.key(index);
        // The fault comes back in the map, so one that is told by another's row shows here as a
        // different number.
        EXPECT_EQ(ConnectionOutcome::message(fault, "127.0.0.1:3128", {}).value("fault").toInt(), fault)
            << faults.key(index);
    }
    for (const ProxyFault proxyFault : Base::proxyFaults) {
        SCOPED_TRACE(testing::Message() << "proxy fault " << static_cast<int>(proxyFault));
        EXPECT_EQ(ConnectionOutcome::hasRow(proxyFault), proxyFault != ProxyFault::None);
        const QVariantMap message =
            ConnectionOutcome::message(ConnectionOutcome::found(proxyFault, false), "127.0.0.1:3128", {});
        EXPECT_EQ(message.value("aboutProxy").toBool(), proxyFault != ProxyFault::None);
    }
}

TEST(ConnectionOutcomeTest, theProxysOwnProblemOutweighsWhatACheckFoundAndTheProxyOutweighsTheClock)
{
    const struct
    {
        ProxyFault proxyFault;
        bool clockLooksWrong;
        const char* proxyProblem;
        const char* title;
        const char* text;
    } cases[] = {
        {ProxyFault::None, false, "", "Connection Lost", "Please check your Internet access and retry"},
        {ProxyFault::None, true, "", "Wrong Date and Time",
         "The computer's date and time look wrong. Please correct them and retry"},
        {ProxyFault::Unreachable, true, "", "Proxy Unavailable",
         "The proxy 127.0.0.1:%1 takes no connection. Please check the proxy settings and retry"},
        // A problem of its own that holds a place mark stands as it is.
        {ProxyFault::RefusedLogin, true, "The port %2 is no number", "Proxy Unavailable", "The port %2 is no number"},
    };
    for (const auto& [proxyFault, clockLooksWrong, proxyProblem, title, text] : cases) {
        // The address holds a place mark itself: filling in the finished text a second time would
        // alter it, so the expected text still shows %1.
        const QVariantMap message = ConnectionOutcome::message(ConnectionOutcome::found(proxyFault, clockLooksWrong),
                                                               "127.0.0.1:%1", proxyProblem);
        EXPECT_EQ(message.value("title").toString(), title) << text;
        EXPECT_EQ(message.value("text").toString(), text);
    }
}

} // namespace
