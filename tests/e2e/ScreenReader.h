#pragma once

#include <support/Process.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

/// What a screen reader reads from the program over the desktop's accessibility bus: its objects, their names, roles
/// and states.
namespace e2e {

inline constexpr char accessibleInterface[] = "org.a11y.atspi.Accessible";
// Roles and states as the accessibility bus numbers them.
inline constexpr uint alertRole = 2;
inline constexpr uint dialogRole = 16;
inline constexpr uint listItemRole = 32;
inline constexpr uint menuBarRole = 34;
inline constexpr uint menuItemRole = 35;
inline constexpr uint popupMenuRole = 41;
inline constexpr uint pushButtonRole = 43;
inline constexpr uint radioButtonRole = 44;
inline constexpr uint passwordTextRole = 40;
inline constexpr uint unknownRole = 67;
/// What a screen reader names a place by as the user enters it: a dialog, a list, a tab list and a menu.
inline const QList<uint> namedRoles{16, 31, 38, 41};
/// Whether an object of `role` is one that the keyboard may stop at: not a text, a panel or a filler, nor of no
/// known role.
bool interactiveRole(uint role);

/// A dialog, a frame and a window, and an alert: a message that a screen reader reads out as it comes.
inline const QList<uint> windowRoles{2, 16, 23, 69};
inline constexpr int activeState = 1;
inline constexpr int checkedState = 4;
inline constexpr int enabledState = 8;
inline constexpr int focusableState = 11;
inline constexpr int focusedState = 12;
inline constexpr int selectedState = 23;
inline constexpr int showingState = 25;
inline constexpr int visibleState = 30;

/// One object on the accessibility bus.
struct Node
{
    QString service;
    QString path;
};

/// What a screen reader reads from the program, over the accessibility bus as it does.
class ScreenReader
{
public:
    explicit ScreenReader(const QString& address) : m_bus(QDBusConnection::connectToBus(address, "screen reader")) {}
    ~ScreenReader() { QDBusConnection::disconnectFromBus("screen reader"); }

    /// The applications that have put their windows on the bus.
    QList<Node> applications() const
    {
        return children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
    }

    QList<Node> children(const Node& node) const
    {
        QList<Node> found;
        const QDBusMessage reply = call(node, accessibleInterface, "GetChildren");
        if (reply.type() != QDBusMessage::ReplyMessage)
            return found;
        const auto list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Node child;
            QDBusObjectPath path;
            list.beginStructure();
            list >> child.service >> path;
            list.endStructure();
            child.path = path.path();
            found << child;
        }
        list.endArray();
        return found;
    }

    QString name(const Node& node) const { return property(node, "Name"); }
    QString description(const Node& node) const { return property(node, "Description"); }

    uint role(const Node& node) const
    {
        return call(node, accessibleInterface, "GetRole").arguments().value(0).toUInt();
    }

    bool hasState(const Node& node, int state) const
    {
        const auto words = call(node, accessibleInterface, "GetState").arguments().value(0).value<QDBusArgument>();
        QList<uint> bits;
        words >> bits;
        return bits.size() > state / 32 && (bits[state / 32] >> (state % 32) & 1u) != 0;
    }

    /// The node's text, for one that holds text; empty otherwise.
    QString text(const Node& node) const
    {
        return call(node, "org.a11y.atspi.Text", "GetText", {0, -1}).arguments().value(0).toString();
    }

    /// The keys that press the node, as the desktop writes them: access key, path of access keys, accelerator.
    QString keyBinding(const Node& node) const
    {
        return call(node, "org.a11y.atspi.Action", "GetKeyBinding", {0}).arguments().value(0).toString();
    }

    /// The names of the actions that the node offers, such as "Press".
    QStringList actionNames(const Node& node) const
    {
        QStringList names;
        const auto actions =
            call(node, "org.a11y.atspi.Action", "GetActions").arguments().value(0).value<QDBusArgument>();
        actions.beginArray();
        while (!actions.atEnd()) {
            QString name, description, binding;
            actions.beginStructure();
            actions >> name >> description >> binding;
            actions.endStructure();
            names << name;
        }
        actions.endArray();
        return names;
    }

    /// Where the node is on the screen.
    QRect extents(const Node& node) const
    {
        constexpr uint screenCoordinates = 0;
        const auto box = call(node, "org.a11y.atspi.Component", "GetExtents", {screenCoordinates})
                             .arguments()
                             .value(0)
                             .value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return {x, y, width, height};
    }

private:
    QString property(const Node& node, const QString& name) const
    {
        const QDBusMessage reply =
            call(node, "org.freedesktop.DBus.Properties", "Get", {QString(accessibleInterface), name});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    QDBusMessage call(const Node& node, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        return m_bus.call(message);
    }

    QDBusConnection m_bus;
};

/// What a screen reader reads of the shown objects below a node, and what it would stumble on there.
struct Reading
{
    QStringList names;
    /// The names of the objects that say they are greyed, and of those that are alerts; the descriptions of all.
    QStringList greyed;
    QStringList alerts;
    QStringList descriptions;
    /// Whether a field says that it holds a password.
    bool hasPasswordText = false;
    /// Where each object is that says it has the keyboard.
    QStringList focused;
    /// A line for each: a control that the keyboard reaches with no name, a greyed or hidden one that it would still
    /// reach, a name with markup or a drawn symbol, a dialog, list or menu with no name, a window shown with nothing
    /// shown in it, an object of no known role, and any text that gives away the secret.
    QStringList faults;
};

/// Reads the shown objects below `root`, and looks below the hidden ones for any that would take the keyboard;
/// `secret` is a text that no object may give away.
Reading read(const ScreenReader& reader, const Node& root, const QString& secret);

/// The names and descriptions of the shown objects of every program on the bus, as a screen reader reads them.
QStringList shownTexts(const ScreenReader& reader);

/// The first shown object of any program on the bus that a screen reader reads as `name`, in `role` where one is
/// given.
std::optional<Node> findShown(const ScreenReader& reader, const QString& name, std::optional<uint> role = {});

/// Starts the desktop's accessibility bus, as its launcher does on the session bus, and gives its address; empty if it
/// never answers. The launcher lives as long as `launcher`.
QString startAccessibilityBus(std::unique_ptr<support::Process>& launcher);

} // namespace e2e
