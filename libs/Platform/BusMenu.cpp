#include <Platform/BusMenu.h>
#include <Platform/BusMethods.h>
#include <Platform/BusProperties.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace Platform {
namespace {

constexpr char menuInterface[] = "com.canonical.dbusmenu";
constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";
/// The version of the menu's interface that the panel is offered.
constexpr uint interfaceVersion = 3;
/// The number of the menu itself; its entries follow from 1.
constexpr int rootId = 0;
/// The event by which the panel tells of a click.
constexpr char clickEvent[] = "clicked";

constexpr char introspection[] = R"xml(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
  </interface>
</node>
)xml";

/// One entry's properties, as the panel reads a group of them: (ia{sv}).
struct MenuEntry
{
    int id = 0;
    QVariantMap properties;
};

/// An entry with the entries below it, as the panel reads the layout: (ia{sv}av), each child in a variant.
struct MenuLayout
{
    int id = 0;
    QVariantMap properties;
    QList<MenuLayout> children;
};

QDBusArgument& operator<<(QDBusArgument& out, const MenuEntry& entry)
{
    out.beginStructure();
    out << entry.id << entry.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuEntry& entry)
{
    in.beginStructure();
    in >> entry.id >> entry.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuLayout& layout)
{
    out.beginStructure();
    out << layout.id << layout.properties;
    out.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayout& child : layout.children)
        out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayout& layout)
{
    in.beginStructure();
    in >> layout.id >> layout.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        layout.children.push_back(qdbus_cast<MenuLayout>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<MenuEntry>();
        qDBusRegisterMetaType<QList<MenuEntry>>();
        qDBusRegisterMetaType<MenuLayout>();
        return true;
    }();
    Q_UNUSED(registered);
}

/// The label as the panel writes a mnemonic: Qt marks it with '&', the panel with '_', and each doubles the mark for
/// the character itself.
QString labelOf(const QString& text)
{
    QString label;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        if (character == '_')
            label += "__";
        else if (character != '&')
            label += character;
        else if (at + 1 < text.size() && text[at + 1] == '&')
            label += text[++at];
        else
            label += '_';
    }
    return label;
}

/// What the panel draws of `action`. Properties at the panel's defaults (enabled, visible, a plain entry) are left out.
QVariantMap propertiesOf(const QAction& action)
{
    QVariantMap properties;
    if (action.isSeparator())
        properties.insert("type", "separator");
    else
        properties.insert("label", labelOf(action.text()));
    if (!action.isEnabled())
        properties.insert("enabled", false);
    if (!action.isVisible())
        properties.insert("visible", false);
    return properties;
}

/// `properties` narrowed to `names`; all of them where `names` is empty.
QVariantMap only(QVariantMap properties, const QStringList& names)
{
    if (names.empty())
        return properties;
    for (auto property = properties.begin(); property != properties.end();)
        property = names.contains(property.key()) ? std::next(property) : properties.erase(property);
    return properties;
}

QDBusMessage unknownEntry(const QDBusMessage& call, int id)
{
    return call.createErrorReply(QDBusError::InvalidArgs, QString("The menu has no entry %1").arg(id));
}

} // namespace

BusMenu::BusMenu(QMenu& menu) : m_menu(menu)
{
    registerTypes();
    m_menu.installEventFilter(this);
}

BusMenu::~BusMenu()
{
    if (m_bus)
        m_bus->unregisterObject(path);
}

bool BusMenu::offerOn(const QDBusConnection& bus)
{
    if (m_bus)
        m_bus->unregisterObject(path);
    m_bus.reset();
    if (!QDBusConnection(bus).registerVirtualObject(path, this))
        return false;
    m_bus = bus;
    return true;
}

QString BusMenu::introspect(const QString&) const
{
    return introspection;
}

bool BusMenu::handleMessage(const QDBusMessage& call, const QDBusConnection& bus)
{
    static const BusMethods methods(introspection);
    const std::optional<QDBusMessage> refusal = methods.refusal(call, "The menu");
    bus.send(refusal ? *refusal : answer(call));
    return true;
}

bool BusMenu::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == &m_menu &&
        (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ActionRemoved))
        tellLayoutChanged();
    return false;
}

QDBusMessage BusMenu::answer(const QDBusMessage& call)
{
    const QString member = call.member();
    if (call.interface() == "org.freedesktop.DBus.Introspectable" && member == "Introspect")
        return call.createReply(QString(introspection));
    if (call.interface() == propertiesInterface)
        return menuProperties(call);
    if (member == "GetLayout")
        return layout(call);
    if (member == "GetGroupProperties")
        return groupProperties(call);
    if (member == "GetProperty")
        return property(call);
    if (member == "Event")
        return event(call);
    if (member == "EventGroup")
        return eventGroup(call);
    // The entries are known before the menu opens: the panel never needs to read them again for it.
    if (member == "AboutToShow")
        return call.createReply(false);
    if (member == "AboutToShowGroup")
        return aboutToShowGroup(call);
    return call.createErrorReply(QDBusError::UnknownMethod, "The menu has no method " + member);
}

QDBusMessage BusMenu::layout(const QDBusMessage& call) const
{
    const int parent = call.arguments().value(0).toInt();
    const int depth = call.arguments().value(1).toInt();
    const QStringList names = call.arguments().value(2).toStringList();
    MenuLayout root{.id = parent};
    if (parent == rootId) {
        root.properties = only({{"children-display", "submenu"}}, names);
        // A depth of -1 asks for every level, 0 for the entry alone. The entries have no submenus.
        if (depth != 0) {
            const QList<QAction*> actions = m_menu.actions();
            for (int index = 0; index < actions.size(); ++index)
                root.children.push_back({.id = index + 1, .properties = only(propertiesOf(*actions[index]), names)});
        }
    } else if (const QAction* action = actionOf(parent)) {
        root.properties = only(propertiesOf(*action), names);
    } else {
        return unknownEntry(call, parent);
    }
    return call.createReply(QVariantList{m_revision, QVariant::fromValue(root)});
}

QDBusMessage BusMenu::groupProperties(const QDBusMessage& call) const
{
    QList<int> ids = qdbus_cast<QList<int>>(call.arguments().value(0));
    const QStringList names = call.arguments().value(1).toStringList();
    // No numbers asks for every entry.
    if (ids.empty())
        for (int id = 1; id <= m_menu.actions().size(); ++id)
            ids.push_back(id);
    QList<MenuEntry> entries;
    for (const int id : ids)
        if (const QAction* action = actionOf(id))
            entries.push_back({.id = id, .properties = only(propertiesOf(*action), names)});
    return call.createReply(QVariant::fromValue(entries));
}

QDBusMessage BusMenu::property(const QDBusMessage& call) const
{
    const int id = call.arguments().value(0).toInt();
    const QAction* action = actionOf(id);
    if (!action)
        return unknownEntry(call, id);
    const QString name = call.arguments().value(1).toString();
    const QVariantMap properties = propertiesOf(*action);
    if (!properties.contains(name))
        return call.createErrorReply(QDBusError::InvalidArgs, QString("Entry %1 has no property %2").arg(id).arg(name));
    return call.createReply(QVariant::fromValue(QDBusVariant(properties.value(name))));
}

QDBusMessage BusMenu::event(const QDBusMessage& call)
{
    const int id = call.arguments().value(0).toInt();
    if (!click(id, call.arguments().value(1).toString()))
        return unknownEntry(call, id);
    return call.createReply();
}

QDBusMessage BusMenu::eventGroup(const QDBusMessage& call)
{
    // a(isvu): the entry, the event, its data and its time, for each event.
    const QDBusArgument events = call.arguments().value(0).value<QDBusArgument>();
    QList<int> unknown;
    events.beginArray();
    while (!events.atEnd()) {
        int id = 0;
        QString eventId;
        QDBusVariant data;
        uint timestamp = 0;
        events.beginStructure();
        events >> id >> eventId >> data >> timestamp;
        events.endStructure();
        if (!click(id, eventId))
            unknown.push_back(id);
    }
    events.endArray();
    return call.createReply(QVariant::fromValue(unknown));
}

QDBusMessage BusMenu::aboutToShowGroup(const QDBusMessage& call) const
{
    QList<int> unknown;
    for (const int id : qdbus_cast<QList<int>>(call.arguments().value(0)))
        if (id != rootId && !actionOf(id))
            unknown.push_back(id);
    return call.createReply(QVariantList{QVariant::fromValue(QList<int>()), QVariant::fromValue(unknown)});
}

QDBusMessage BusMenu::menuProperties(const QDBusMessage& call) const
{
    const QVariantMap properties{
        {"Version", interfaceVersion},
        {"TextDirection", QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"},
        {"Status", "normal"},
        {"IconThemePath", QStringList()},
    };
    return answerPropertiesCall(call, menuInterface, properties, "The menu");
}

QAction* BusMenu::actionOf(int id) const
{
    return m_menu.actions().value(id - 1);
}

bool BusMenu::click(int id, const QString& eventId)
{
    // The panel tells as it opens and closes the menu; nothing is to be done for it.
    if (id == rootId)
        return true;
    QAction* action = actionOf(id);
    if (!action)
        return false;
    // The answer goes first: the action may end the program, or open a window that the panel's call would wait for.
    if (eventId == clickEvent)
        QTimer::singleShot(0, action, &QAction::trigger);
    return true;
}

void BusMenu::tellLayoutChanged()
{
    if (std::exchange(m_changeTold, true))
        return;
    // One new revision for the changes of one turn of the event loop, as a menu is filled entry by entry.
    QTimer::singleShot(0, this, [this] {
        m_changeTold = false;
        ++m_revision;
        if (m_bus)
            m_bus->send(QDBusMessage::createSignal(path, menuInterface, "LayoutUpdated") << m_revision << rootId);
    });
}

} // namespace Platform
