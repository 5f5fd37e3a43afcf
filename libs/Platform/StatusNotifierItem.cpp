/*
 * Puts the program's icon on the session bus and carries it through to a tray watcher. Once the
 * bus has answered, onConnected registers the object and finds out whether a watcher is there.
 * From then on update compares what is wanted with what has been asked for and takes at most one
 * step: request the name, release it, or offer it. Answers come through the event loop and lead to
 * the next step, so an icon passes through takeName, update, offerToWatcher and setShown. Two
 * round counters mark overtaken answers. In the other direction, handleMessage answers the panel's
 * calls and defers clicks until after the reply.
 */
#include <Platform/Bus.h>
#include <Platform/BusMethods.h>
#include <Platform/BusProperties.h>
#include <Platform/StatusNotifierItem.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <atomic>

namespace Platform {
namespace {

constexpr char itemInterface[] = "org.kde.StatusNotifierItem";
constexpr char itemPath[] = "/StatusNotifierItem";
constexpr char watcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char watcherPath[] = "/StatusNotifierWatcher";
constexpr char busService[] = "org.freedesktop.DBus";
constexpr char busPath[] = "/org/freedesktop/DBus";
/// Asks the bus for a name that nobody else may hold meanwhile, and not to wait in line for it.
constexpr uint doNotQueue = 4;
// The one answer to RequestName that counts as success; a name held by somebody else gives another
// number.
constexpr uint primaryOwner = 1;
/// The picture's size where the icon gives none of its own, that of the smallest panels.
constexpr QSize defaultIconSize{16, 16};

// Used twice: sent as the answer to Introspect, and parsed by the BusMethods in handleMessage that
// decides which calls are refused. A method added here also needs its branch in answer, and a
// property its entry in propertyValues.
constexpr char introspection[] = R"xml(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>
)xml";

/// One size of the icon's picture: its pixels in ARGB, each a 32-bit number with its most significant byte first.
struct IconPixmap
{
    int width = 0;
    int height = 0;
    // Four bytes a pixel, row after row from the top without padding: a picture of 16 by 16 takes
    // 1024 bytes.
    QByteArray pixels;
};

/// (sa(iiay)ss): an icon's name, its pictures, the title and a description.
struct ToolTip
{
    QString iconName;
    QList<IconPixmap> pictures;
    // The only field that propertyValues fills; the others go out empty.
    QString title;
    QString description;
};

// The order and types written here make up the D-Bus signature: two ints and a byte array in a
// structure are (iiay), which must stay in step with the introspection text.
QDBusArgument& operator<<(QDBusArgument& out, const IconPixmap& pixmap)
{
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.pixels;
    out.endStructure();
    return out;
}

// Registering the type needs both directions, so this must exist although the item itself only
// sends pictures. It has to read the fields in the order in which they are written.
const QDBusArgument& operator>>(const QDBusArgument& in, IconPixmap& pixmap)
{
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.pixels;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const ToolTip& toolTip)
{
    out.beginStructure();
    out << toolTip.iconName << toolTip.pictures << toolTip.title << toolTip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ToolTip& toolTip)
{
    in.beginStructure();
    in >> toolTip.iconName >> toolTip.pictures >> toolTip.title >> toolTip.description;
    in.endStructure();
    return in;
}

void registerTypes()
{
    // The initializer of a local static runs once, however many icons are made. Without the
    // registration QtDBus could not marshal these types out of the QVariants in propertyValues.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<QList<IconPixmap>>();
        qDBusRegisterMetaType<ToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Gives one picture for each size the icon offers. A null icon offers none and yields a null image
// at the default size too, so its list is empty.
QList<IconPixmap> picturesOf(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.empty())
        sizes.push_back(defaultIconSize);
    QList<IconPixmap> pictures;
    for (const QSize size : sizes) {
        // ARGB32 gives each pixel a whole quint32, not premultiplied, which the cast below relies
        // on. The size sent is the image's own, since an icon may return a smaller pixmap than
        // asked for.
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        IconPixmap picture{.width = image.width(), .height = image.height()};
        // Widened before multiplying, so that the product is not computed in int. The loop below
        // fills exactly this many bytes, four at each step.
        picture.pixels.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(picture.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            // Pixels lie in memory in the machine's byte order, so they are converted one by one:
            // 0xFF336699 goes out as the bytes FF 33 66 99 on any machine.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian(line[x], out);
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

/// A name of the icon's own on the bus, which no other icon of this process or another has.
QString newItemName()
{
    // Raised before use: the first icon of process 4321 is org.kde.StatusNotifierItem-4321-1, the
    // next ends in -2.
    static std::atomic<int> made = 0;
    return QString("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

// The bus's interface has the same name as its service, hence busService twice. Callers append the
// arguments.
QDBusMessage busCall(const char* member)
{
    return QDBusMessage::createMethodCall(busService, busPath, busService, member);
}

/// Said once a run, however often the watcher turns the icon away.
void tellNotTaken(const QDBusMessage& reply)
{
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("The tray's watcher did not take the program's icon: %s", qPrintable(reply.errorMessage()));
}

} // namespace

// Without a session bus m_bus stays empty and the watcher Unknown: the setters then just store
// their values, and update does nothing.
StatusNotifierItem::StatusNotifierItem(QMenu& menu) : m_menu(menu), m_busMenu(menu), m_name(newItemName())
{
    registerTypes();
    // The bus may answer after the icon has gone, or never.
    if (Bus::exists(QDBusConnection::SessionBus))
        Bus::whenConnected(QDBusConnection::SessionBus, [item = QPointer(this)](const QDBusConnection& bus) {
            if (item)
                item->onConnected(bus);
        });
}

// The release depends on m_nameAsked, not m_nameHeld, because the bus may have granted a request
// whose answer has not arrived yet.
StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_bus)
        return;
    m_bus->unregisterObject(itemPath);
    // Sent, not waited for: the watcher drops the icon as the name goes, at the latest as the process ends.
    if (m_nameAsked)
        m_bus->send(busCall("ReleaseName") << m_name);
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    // Stored before the signal goes out: the signal carries no picture, and the panel's next read
    // takes it from this field.
    m_icon = icon;
    tell("NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    tell("NewToolTip");
}

// May be called before the bus or a watcher is there; the wish is kept, and setWatcher runs update
// again later.
void StatusNotifierItem::setVisible(bool visible)
{
    m_visible = visible;
    update();
}

void StatusNotifierItem::onConnected(const QDBusConnection& bus)
{
    m_bus = bus;
    // The object and its menu are registered before the name is requested, so a panel that learns
    // the name finds both in place.
    if (!m_bus->registerVirtualObject(itemPath, this) || !m_busMenu.offerOn(bus)) {
        qWarning("The program's tray icon could not be offered on the session bus: another one is there");
        // With m_bus empty, update never wants the icon and tell sends nothing.
        m_bus.reset();
        return;
    }
    // Set up before the question below is sent, so that a watcher arriving between the two is not
    // missed.
    auto* names = new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // A watcher that takes the name anew knows nothing of the icon.
                ++m_offerRound;
                // If one watcher replaces another directly, the name is still held, and clearing
                // this lets update go straight to a new offer. If the name first falls vacant, the
                // icon's own name is given up and requested again later.
                m_offered = false;
                setShown(false);
                setWatcher(owner.isEmpty() ? Watcher::Absent : Watcher::Present);
            });
    auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(busCall("NameHasOwner") << watcherService,
                                                            int(std::chrono::milliseconds(Bus::callDeadline).count())),
                                              this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this, asked] {
        asked->deleteLater();
        // A change of the name's owner told meanwhile is newer than this answer.
        if (m_watcher == Watcher::Unknown && asked->reply().type() == QDBusMessage::ReplyMessage)
            setWatcher(asked->reply().arguments().value(0).toBool() ? Watcher::Present : Watcher::Absent);
    });
}

// The signal goes out even if the state is the same as before, as when one watcher directly
// replaces another.
void StatusNotifierItem::setWatcher(Watcher watcher)
{
    m_watcher = watcher;
    update();
    emit watcherChanged();
}

// Can be called at any time and repeatedly: while a name is requested but not yet held, or an
// offer is out, no branch applies and the pending answer moves things on.
void StatusNotifierItem::update()
{
    const bool wanted = m_bus && m_visible && m_watcher == Watcher::Present;
    if (wanted && !m_nameAsked)
        takeName();
    else if (!wanted && m_nameAsked)
        giveUpName();
    else if (wanted && m_nameHeld && !m_offered)
        offerToWatcher();
}

void StatusNotifierItem::takeName()
{
    // Set as the request is sent, so that another update before the answer does not ask a second
    // time.
    m_nameAsked = true;
    const unsigned round = m_nameRound;
    auto* asked = new QDBusPendingCallWatcher(m_bus->asyncCall(busCall("RequestName") << m_name << doNotQueue), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this, asked, round] {
        asked->deleteLater();
        const QDBusMessage reply = asked->reply();
        // A reply without arguments reads as 0 and so counts as a failure too.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toUInt() != primaryOwner) {
            qWarning("The program's tray icon did not get its name on the session bus: %s",
                     qPrintable(reply.errorMessage()));
            return;
        }
        // If the icon is hidden and shown again before the first answer, that answer carries round
        // 0 while m_nameRound is 1. It is dropped, as that name was released since, and the second
        // request's answer counts.
        if (round != m_nameRound)
            return;
        m_nameHeld = true;
        update();
    });
}

void StatusNotifierItem::giveUpName()
{
    ++m_nameRound;
    ++m_offerRound;
    m_nameAsked = false;
    m_nameHeld = false;
    m_offered = false;
    // The bus takes the calls of one connection in their order: a name still being asked for is given up after.
    m_bus->send(busCall("ReleaseName") << m_name);
    // Comes last, so that whoever reacts to shownChanged by calling setVisible finds the name
    // already marked as given up.
    setShown(false);
}

void StatusNotifierItem::offerToWatcher()
{
    // Set on sending rather than on the answer, so that an update in between does not offer the
    // icon twice.
    m_offered = true;
    const unsigned round = m_offerRound;
    const auto call =
        QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService, "RegisterStatusNotifierItem")
        << m_name;
    // The bus's own deadline: nothing waits for the answer, and a busy desktop may take seconds for it.
    auto* asked = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this, asked, round] {
        asked->deleteLater();
        // Otherwise a late answer could report an icon as shown that has been hidden meanwhile, or
        // that a newer watcher has not taken yet.
        if (round != m_offerRound)
            return;
        if (asked->reply().type() != QDBusMessage::ReplyMessage)
            return tellNotTaken(asked->reply());
        setShown(true);
    });
}

void StatusNotifierItem::setShown(bool shown)
{
    // The new value is in place before the signal, which goes out on a real change only.
    if (std::exchange(m_shown, shown) != shown)
        emit shownChanged();
}

QString StatusNotifierItem::introspect(const QString&) const
{
    return introspection;
}

// Returning true tells QtDBus that the call is dealt with, so the reply, be it refusal or answer,
// has to be sent here.
bool StatusNotifierItem::handleMessage(const QDBusMessage& call, const QDBusConnection& bus)
{
    static const BusMethods methods(introspection);
    const std::optional<QDBusMessage> refusal = methods.refusal(call, "The tray icon");
    bus.send(refusal ? *refusal : answer(call));
    return true;
}

QDBusMessage StatusNotifierItem::answer(const QDBusMessage& call)
{
    const QString member = call.member();
    if (call.interface() == "org.freedesktop.DBus.Introspectable" && member == "Introspect")
        return call.createReply(QString(introspection));
    if (call.interface() == "org.freedesktop.DBus.Properties")
        return properties(call);
    // Only ContextMenu uses the coordinates. A missing argument, or text such as Scroll's
    // orientation, reads as 0.
    const int x = call.arguments().value(0).toInt();
    const int y = call.arguments().value(1).toInt();
    // Told on the next turn of the event loop, after the answer: the panel waits for it, and a click may open a window.
    const auto tellClick = [this](QSystemTrayIcon::ActivationReason reason) {
        // The item is the timer's context, so a click still pending when the item is destroyed is
        // dropped.
        QTimer::singleShot(0, this, [this, reason] { emit activated(reason); });
    };
    if (member == "Activate")
        tellClick(QSystemTrayIcon::Trigger);
    else if (member == "SecondaryActivate")
        tellClick(QSystemTrayIcon::MiddleClick);
    else if (member == "ContextMenu") {
        // Queued ahead of the Context signal, so that listeners hear of the click after the menu
        // has opened.
        QTimer::singleShot(0, &m_menu, [this, x, y] { m_menu.popup({x, y}); });
        tellClick(QSystemTrayIcon::Context);
    } else if (member != "Scroll")
        return call.createErrorReply(QDBusError::UnknownMethod, "The tray icon has no method " + member);
    // Scroll ends here too: it is acknowledged and has no effect.
    return call.createReply();
}

QDBusMessage StatusNotifierItem::properties(const QDBusMessage& call) const
{
    return answerPropertiesCall(call, itemInterface, propertyValues(), "The tray icon");
}

// Built anew at each call, with every size of the icon converted again, so a read reflects the
// last setIcon and setToolTip.
QVariantMap StatusNotifierItem::propertyValues() const
{
    const QString name = QCoreApplication::applicationName();
    // An empty list still needs its element type, from which the signature a(iiay) on the bus is
    // derived.
    const auto none = QVariant::fromValue(QList<IconPixmap>());
    return {
        {"Category", "ApplicationStatus"},
        {"Id", name},
        {"Title", name},
        {"Status", "Active"},
        {"WindowId", 0},
        {"IconName", QString()},
        {"IconPixmap", QVariant::fromValue(picturesOf(m_icon))},
        {"OverlayIconName", QString()},
        {"OverlayIconPixmap", none},
        {"AttentionIconName", QString()},
        {"AttentionIconPixmap", none},
        {"AttentionMovieName", QString()},
        {"ToolTip", QVariant::fromValue(ToolTip{.title = m_toolTip})},
        {"ItemIsMenu", false},
        {"Menu", QVariant::fromValue(QDBusObjectPath(BusMenu::path))},
    };
}

void StatusNotifierItem::tell(const char* signal) const
{
    // Nothing is lost without a connection: the setters have stored the value, and the panel reads
    // it once it finds the item.
    if (m_bus)
        m_bus->send(QDBusMessage::createSignal(itemPath, itemInterface, signal));
}

} // namespace Platform
