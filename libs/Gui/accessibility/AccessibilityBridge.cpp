#include <Gui/accessibility/AccessibilityBridge.h>

#include <Base/log/Log.h>
#include <Platform/AccessibilityBus.h>

#include <QAccessible>

namespace Gui::AccessibilityBridge {
namespace {

using Platform::AccessibilityBus::Reach;

/// Where the bridge looks for the accessibility bus before it asks anyone.
constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
/// No bus listens here, so that connecting fails at once. Qt's bridge stays inactive at an address that it was given.
constexpr char nowhere[] = "unix:path=/dev/null";

/// How long the peers have to answer, counted from the start's first question to them. An idle machine's peers
/// answer within milliseconds, and a registry that the bus starts for the first question within a few hundred.
constexpr std::chrono::milliseconds patience{1000};

/// Makes the bridge with a bus where none listens. The program's children find their own, as the user set it or not.
/// Only the variable's value changes: see `prepareEnvironment`.
void makeInactive()
{
    const QByteArray userAddress = qgetenv(addressVariable);
    qputenv(addressVariable, nowhere);
    // Asking makes the bridge.
    QAccessible::isActive();
    qputenv(addressVariable, userAddress);
}

} // namespace

void prepareEnvironment()
{
    // Empty, as Qt's bridge and the desktop's own libraries take it, means no address.
    if (!qEnvironmentVariableIsSet(addressVariable))
        qputenv(addressVariable, QByteArray());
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
    case Reach::Absent:
        return void(QAccessible::isActive());
    case Reach::Silent:
        Base::Log::warning(
            "accessibility",
            QString("%1 does not answer: screen readers are not served in this run").arg(found.silentPeer));
        return makeInactive();
    }
}

} // namespace Gui::AccessibilityBridge
