#include <Gui/accessibility/AccessibilityBridge.h>

#include <Platform/Bus.h>

#include <QAccessible>

namespace Gui::AccessibilityBridge {
namespace {

/// Where the bridge looks for the accessibility bus before it asks the session bus.
constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
/// No bus listens here, so that connecting fails at once. Qt's bridge stays inactive at an address that it was given.
constexpr char nowhere[] = "unix:path=/dev/null";

/// How long the first window waits for the session bus to answer, at most. An idle machine's bus answers within
/// milliseconds; a loaded one's took longer than the start took to reach its first window.
constexpr std::chrono::milliseconds patience{500};

/// Whether the bridge may ask the session bus, or the bus library's own way to find one, without waiting for long.
bool sessionBusAskable()
{
    return qEnvironmentVariableIsSet(addressVariable) || !Platform::Bus::exists(QDBusConnection::SessionBus) ||
           Platform::Bus::waitForConnection(QDBusConnection::SessionBus, patience).has_value();
}

} // namespace

void make()
{
    static bool made = false;
    if (std::exchange(made, true))
        return;
    // Asking makes the bridge.
    if (sessionBusAskable())
        return void(QAccessible::isActive());
    qputenv(addressVariable, nowhere);
    QAccessible::isActive();
    // The program's children find their own.
    qunsetenv(addressVariable);
}

} // namespace Gui::AccessibilityBridge
