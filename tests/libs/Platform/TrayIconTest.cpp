#include <Platform/Bus.h>
#include <Platform/StatusNotifierItem.h>
#include <Platform/TrayIcon.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>
#include <support/qt/TrayPanel.h>

#include <QDBusMetaType>
#include <QMenu>
#include <QWindow>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>

using namespace std::chrono_literals;

namespace {

/// A tray's watcher that takes each icon after `delay`, as a loaded desktop does.
class Watcher
{
public:
    explicit Watcher(std::chrono::milliseconds delay) : m_delay(delay) {}

    /// The name of the icon registered last; empty before.
    QString icon()
    {
        const std::lock_guard lock(m_mutex);
        return m_icon;
    }

private:
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    QString m_icon;
    const support::BusService m_service{"org.kde.StatusNotifierWatcher",
                                        [this](const QDBusMessage& call) {
                                            std::this_thread::sleep_for(m_delay);
                                            if (call.member() == "RegisterStatusNotifierItem") {
                                                const std::lock_guard lock(m_mutex);
                                                m_icon = call.arguments().value(0).toString();
                                            }
                                            return call.createReply();
                                        },
                                        QDBusConnection::SessionBus, "/StatusNotifierWatcher"};
};

TEST(TrayIcon, thePanelReadsTheIconAndItsMenuAsTheyStandAndItsClicksComeBackWhileTheWatcherIsSlow)
{
    Watcher watcher(2s);
    const support::TrayPanel panel;
    QMenu menu;
    QAction* open = menu.addAction("&Open my_files");
    menu.addSeparator();
    menu.addAction("Save && quit")->setEnabled(false);
    Platform::TrayIcon icon(menu);
    icon.setToolTip("Pelmora");
    icon.setIcon(QIcon(":/image/tray-monochrome-color-16.png"));
    int shownChanges = 0;
    QObject::connect(&icon, &Platform::TrayIcon::shownChanged, [&] { ++shownChanges; });
    const support::TimerLateness lateness;
    icon.setVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return icon.isShown(); })) << "the watcher never took the icon";
    const QString name = watcher.icon();
    ASSERT_FALSE(name.isEmpty());

    // A change is read at once, however slow the watcher.
    icon.setToolTip("Pelmora: 3 downloads");
    EXPECT_EQ(panel.toolTip(name), "Pelmora: 3 downloads");
    EXPECT_EQ(panel.property(name, "Menu").value<QDBusObjectPath>().path(), "/MenuBar");

    // Qt's mnemonic marks become the panel's, and the panel's own mark is doubled.
    const auto entries = panel.menu(name);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].properties, (QVariantMap{{"label", "_Open my__files"}}));
    EXPECT_EQ(entries[1].properties, (QVariantMap{{"type", "separator"}}));
    EXPECT_EQ(entries[2].properties, (QVariantMap{{"label", "Save & quit"}, {"enabled", false}}));
    // An entry added later is seen at the next reading.
    menu.addAction("Help");
    ASSERT_TRUE(support::waitUntil([&] { return panel.menu(name).size() == 4; }));

    int clicks = 0;
    QObject::connect(open, &QAction::triggered, [&] { ++clicks; });
    std::vector<QSystemTrayIcon::ActivationReason> activations;
    QObject::connect(&icon, &Platform::TrayIcon::activated,
                     [&](QSystemTrayIcon::ActivationReason reason) { activations.push_back(reason); });
    EXPECT_EQ(panel.click(name, entries[0].id).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(panel.click(name, 99).errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    panel.ask(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
    EXPECT_TRUE(support::waitUntil([&] { return clicks == 1 && activations.size() == 1; }));
    EXPECT_EQ(activations, std::vector{QSystemTrayIcon::Trigger});

    icon.setVisible(false);
    EXPECT_FALSE(icon.isShown());
    EXPECT_EQ(shownChanges, 2);
    EXPECT_LT(lateness.longest(), 1s) << "the icon's thread stalled for " << lateness.longestSeconds() << " s";
}

/// A structure of the bus of these fields, as in the array a(ii).
template <typename... Field>
struct Row
{
    std::tuple<Field...> fields;
};

template <typename... Field>
QDBusArgument& operator<<(QDBusArgument& out, const Row<Field...>& row)
{
    out.beginStructure();
    std::apply([&](const auto&... field) { (out << ... << field); }, row.fields);
    out.endStructure();
    return out;
}

template <typename... Field>
const QDBusArgument& operator>>(const QDBusArgument& in, Row<Field...>& row)
{
    in.beginStructure();
    std::apply([&](auto&... field) { (in >> ... >> field); }, row.fields);
    in.endStructure();
    return in;
}

/// An argument of each shape that the methods of the tray icon and of its menu take, and of shapes that panels might
/// send in their place by mistake.
std::vector<std::pair<QString, QVariant>> argumentShapes()
{
    using Event = Row<int, QString, QDBusVariant, uint>;
    qDBusRegisterMetaType<QMap<int, int>>();
    qDBusRegisterMetaType<Row<int, int>>();
    qDBusRegisterMetaType<QList<Row<int, int>>>();
    qDBusRegisterMetaType<Row<int, int, int, uint>>();
    qDBusRegisterMetaType<QList<Row<int, int, int, uint>>>();
    qDBusRegisterMetaType<Row<QString, int>>();
    qDBusRegisterMetaType<QList<Row<QString, int>>>();
    qDBusRegisterMetaType<Row<int, QString>>();
    qDBusRegisterMetaType<QList<Row<int, QString>>>();
    qDBusRegisterMetaType<Event>();
    qDBusRegisterMetaType<QList<Event>>();
    return {
        {"i", 1},
        {"u", 1u},
        {"b", true},
        {"s", "1"},
        {"v", QVariant::fromValue(QDBusVariant(1))},
        {"as", QStringList{"label"}},
        {"ai", QVariant::fromValue(QList<int>{1})},
        {"a{ii}", QVariant::fromValue(QMap<int, int>{{1, 1}})},
        {"a{sv}", QVariantMap{{"label", 1}}},
        {"a(ii)", QVariant::fromValue(QList<Row<int, int>>{{{1, 1}}})},
        {"a(iiiu)", QVariant::fromValue(QList<Row<int, int, int, uint>>{{{1, 1, 1, 1u}}})},
        {"a(si)", QVariant::fromValue(QList<Row<QString, int>>{{{"1", 1}}})},
        {"a(is)", QVariant::fromValue(QList<Row<int, QString>>{{{1, "clicked"}}})},
        {"a(isvu)", QVariant::fromValue(QList<Event>{{{1, "clicked", QDBusVariant(0), 0u}}})},
    };
}

/// One method of an object on the bus: its interface, its name and the types of its arguments.
struct BusMethod
{
    QString interface;
    QString name;
    QStringList arguments;
};

/// The methods that the object's description declares, with those of the standard interfaces that every object has.
std::vector<BusMethod> methodsOf(const QString& introspection)
{
    std::vector<BusMethod> methods{
        {"org.freedesktop.DBus.Introspectable", "Introspect", {}},
        {"org.freedesktop.DBus.Properties", "Get", {"s", "s"}},
        {"org.freedesktop.DBus.Properties", "GetAll", {"s"}},
        {"org.freedesktop.DBus.Properties", "Set", {"s", "s", "v"}},
    };
    QXmlStreamReader reader(introspection);
    QString interface;
    bool inMethod = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const char* name) { return reader.attributes().value(name).toString(); };
        if (reader.name() == u"interface") {
            interface = attribute("name");
        } else if (reader.name() == u"method") {
            inMethod = true;
            methods.push_back({interface, attribute("name"), {}});
        } else if (reader.name() == u"signal") {
            inMethod = false;
        } else if (reader.name() == u"arg" && inMethod && attribute("direction") != "out") {
            methods.back().arguments.push_back(attribute("type"));
        }
    }
    return methods;
}

/// The arguments of a call, and their types.
struct Arguments
{
    QVariantList values;
    QStringList types;
};

/// Every list of arguments that `method` does not take, each made of the shapes given: none at all, one too many, and
/// each argument in turn of each other shape.
std::vector<Arguments> wrongArguments(const BusMethod& method, const std::vector<std::pair<QString, QVariant>>& shapes)
{
    const auto shape = [&](const QString& type) {
        const auto found = std::ranges::find(shapes, type, &std::pair<QString, QVariant>::first);
        EXPECT_NE(found, shapes.end()) << "no argument of the type " << type.toStdString();
        return found == shapes.end() ? QVariant() : found->second;
    };
    Arguments right{.types = method.arguments};
    for (const QString& type : method.arguments)
        right.values.push_back(shape(type));
    std::vector<Arguments> wrong{{right.values + QVariantList{1}, right.types + QStringList{"i"}}};
    if (!right.values.empty())
        wrong.push_back({});
    for (qsizetype at = 0; at < right.values.size(); ++at) {
        for (const auto& [type, value] : shapes) {
            if (type == right.types[at])
                continue;
            Arguments arguments = right;
            arguments.values[at] = value;
            arguments.types[at] = type;
            wrong.push_back(arguments);
        }
    }
    return wrong;
}

/// As a panel, or another program, may call them. The icon is not shown: the menu is on the bus all the same.
TEST(TrayIcon, aCallOfEveryMethodOfTheIconOrItsMenuWithArgumentsOfAnotherShapeIsRefusedAndTheRootTakesItsEvents)
{
    const support::TrayPanel panel;
    QMenu menu;
    int clicks = 0;
    QObject::connect(menu.addAction("Open"), &QAction::triggered, [&] { ++clicks; });
    int activations = 0;
    Platform::StatusNotifierItem item(menu);
    QObject::connect(&item, &Platform::StatusNotifierItem::activated, [&] { ++activations; });
    const std::optional<QDBusConnection> bus =
        Platform::Bus::waitForConnection(QDBusConnection::SessionBus, Platform::Bus::answerDeadline);
    ASSERT_TRUE(bus);
    const QString program = bus->baseService();
    const auto introspection = [&](const QString& path) {
        return panel.ask(program, path, "org.freedesktop.DBus.Introspectable", "Introspect").arguments().value(0);
    };
    // Both objects are put on the bus as the item starts: each is there once it tells methods beyond the standard ones.
    constexpr std::size_t standardMethods = 4;
    const char* const paths[] = {"/StatusNotifierItem", "/MenuBar"};
    ASSERT_TRUE(support::waitUntil([&] {
        return std::ranges::all_of(paths, [&](const char* path) {
            return methodsOf(introspection(path).toString()).size() > standardMethods;
        });
    }));

    const auto shapes = argumentShapes();
    int calls = 0;
    for (const char* path : paths) {
        const std::vector<BusMethod> methods = methodsOf(introspection(path).toString());
        for (const BusMethod& method : methods) {
            for (const auto& [values, types] : wrongArguments(method, shapes)) {
                const QDBusMessage answer = panel.ask(program, path, method.interface, method.name, values);
                ++calls;
                EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs")
                    << path << " " << method.name.toStdString() << "(" << method.arguments.join("").toStdString()
                    << ") called with (" << types.join("").toStdString() << ") got "
                    << answer.errorMessage().toStdString();
            }
        }
    }
    EXPECT_GT(calls, 100);

    // The panel tells of the menu's opening and closing.
    for (const char* event : {"opened", "closed"}) {
        const QDBusMessage answer = panel.ask(program, "/MenuBar", "com.canonical.dbusmenu", "Event",
                                              {0, event, QVariant::fromValue(QDBusVariant(0)), 0u});
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << event << " " << answer.errorMessage().toStdString();
    }
    EXPECT_EQ(panel.menu(program).size(), 1u) << "the menu no longer answers";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(activations, 0);
}

// Qt's menu of an icon in the X tray belongs to no window whose shortcuts act: the shortcut that an entry shows acts
// all the same while the menu is open, as on a menu of the window.
TEST(TrayIcon, anEntrysShortcutActsWhileTheMenuIsOpen)
{
    QMenu menu;
    menu.addAction("Open");
    QAction* quit = menu.addAction("Quit", QKeySequence::Quit);
    const Platform::TrayIcon icon(menu);
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    // As Qt's icon opens it, where the pointer is.
    menu.popup({20, 20});
    ASSERT_TRUE(support::waitUntil([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));

    support::run({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
    EXPECT_TRUE(support::waitUntil([&] { return quits == 1; })) << "Ctrl+Q did nothing";
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
