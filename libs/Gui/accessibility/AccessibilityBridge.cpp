#include <Gui/accessibility/AccessibilityBridge.h>

#include <Platform/Bus.h>

#include <QAccessible>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace Gui::AccessibilityBridge {
namespace {

/// Where the bridge looks for the accessibility bus before it asks the session bus.
constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
/// The root window's property in which the launcher of the accessibility bus leaves its address.
constexpr char addressProperty[] = "AT_SPI_BUS";
/// No bus listens here, so that connecting fails at once.
constexpr char nowhere[] = "unix:path=/dev/null";
/// Longer than any bus address.
constexpr uint32_t longestAddress = 4096;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

std::optional<QByteArray> addressNamedByTheXServer()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const Owned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, /*only_if_exists=*/1, sizeof addressProperty - 1, addressProperty),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Owned<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, /*_delete=*/0, root, atom->atom, XCB_ATOM_STRING, 0, longestAddress / 4),
            nullptr),
        &std::free);
    if (!property || property->format != 8 || xcb_get_property_value_length(property.get()) <= 0)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

/// Whether the bridge may ask the session bus, or the bus library's own way to find one, without waiting for long.
bool sessionBusAskable()
{
    return qEnvironmentVariableIsSet(addressVariable) || !Platform::Bus::exists(QDBusConnection::SessionBus) ||
           Platform::Bus::connection(QDBusConnection::SessionBus).has_value();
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
    qputenv(addressVariable, addressNamedByTheXServer().value_or(nowhere));
    QAccessible::isActive();
    // The program's children find their own.
    qunsetenv(addressVariable);
}

} // namespace Gui::AccessibilityBridge
