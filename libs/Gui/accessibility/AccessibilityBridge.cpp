#include <Gui/accessibility/AccessibilityBridge.h>

#include <Base/log/Log.h>
#include <Platform/AccessibilityBus.h>

#include <QAccessible>

#include <cstdlib>

namespace Gui::AccessibilityBridge {
namespace {

using Platform::AccessibilityBus::Reach;

/// Where the bridge looks for the accessibility bus before it asks anyone.
constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
/// No bus listens here, so that connecting fails at once. Qt's bridge stays inactive at an address that it was given,
/// and follows no launcher.
constexpr char nowhere[] = "unix:path=/dev/null";

/// Set, the bridge serves without asking the launcher whether to, which it otherwise does each time that a launcher
/// takes its name on the session bus, on the window's thread and waiting for the answer.
constexpr char alwaysServedVariable[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
/// That variable, put in the environment by `prepareEnvironment` under a name that nobody reads, that `make` turns
/// into the variable's name for as long as it makes the bridge by changing the first letter in place: the bridge
/// reads the variable once, and the program's children never see it.
char alwaysServedEntry[] = "_T_LINUX_ACCESSIBILITY_ALWAYS_ON=1";
constexpr char alwaysServedLetter = 'Q';
constexpr char unreadLetter = '_';
bool alwaysServedPlaced = false;

/// Makes the bridge with the address variable as `address` for as long as it takes: Qt's bridge reads it once. Only the
/// variable's value changes, so that the program's children find the bus as the user set it: see `prepareEnvironment`.
void makeWithAddress(const QByteArray& address)
{
    const QByteArray userAddress = qgetenv(addressVariable);
    qputenv(addressVariable, address);
    // Asking makes the bridge.
    QAccessible::isActive();
    qputenv(addressVariable, userAddress);
}

/// Makes the bridge with a bus where none listens.
void makeInactive()
{
    makeWithAddress(nowhere);
}

/// Makes the bridge where its peers have answered and it is to serve. It then asks the launcher where the bus is, and
/// connects to it, as they have just answered. A launcher that comes again later, started anew or replaced, finds it
/// serving already and is asked nothing. Qt's bridge serves only a bus that it reached through the launcher, so it is
/// kept from a bus that the user named: it takes the connection that the start made to that one, whatever address the
/// launcher gives.
void makeServing()
{
    if (alwaysServedPlaced)
        alwaysServedEntry[0] = alwaysServedLetter;
    makeWithAddress({});
    if (alwaysServedPlaced)
        alwaysServedEntry[0] = unreadLetter;
}

} // namespace

void prepareEnvironment()
{
    // Empty, as Qt's bridge and the desktop's own libraries take it, means no address.
    if (!qEnvironmentVariableIsSet(addressVariable))
        qputenv(addressVariable, QByteArray());
    if (!qEnvironmentVariableIsSet(alwaysServedVariable))
        alwaysServedPlaced = putenv(alwaysServedEntry) == 0;
}

void begin()
{
    Platform::AccessibilityBus::begin(patience);
}

void make()
{
    static bool made = false;
    if (std::exchange(made, true))
        return;
    const Platform::AccessibilityBus::Finding found = Platform::AccessibilityBus::finding(patience);
    switch (found.reach) {
    case Reach::Answers:
        if (found.served)
            return makeServing();
        Base::Log::info("accessibility", "No screen reader runs: one that starts later reads the program from its "
                                         "next start on");
        return makeInactive();
    case Reach::Absent:
        Base::Log::info("accessibility", "The desktop runs no accessibility bus: a screen reader that starts later "
                                         "reads the program from its next start on");
        return makeInactive();
    case Reach::NamedWithoutLauncher:
        Base::Log::warning("accessibility", "Screen readers do not read the program in this run: the accessibility bus "
                                            "set in AT_SPI_BUS_ADDRESS has no launcher on the session bus");
        return makeInactive();
    case Reach::Silent:
        Base::Log::warning(
            "accessibility",
            QString("%1 does not answer: screen readers are not served in this run").arg(found.silentPeer));
        return makeInactive();
    }
}

} // namespace Gui::AccessibilityBridge
