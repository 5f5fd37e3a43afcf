#include <Platform/Bus.h>
#include <Platform/DesktopContrast.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include <array>

namespace Platform::DesktopContrast {
namespace {

constexpr char portalService[] = "org.freedesktop.portal.Desktop";
constexpr char portalPath[] = "/org/freedesktop/portal/desktop";
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";
/// The appearance's value of `contrast` that asks for more of it; 0 is no preference.
constexpr uint highContrast = 1;

struct Setting
{
    const char* group;
    const char* key;
};

constexpr std::array<Setting, 2> settings{
    {{"org.freedesktop.appearance", "contrast"}, {"org.gnome.desktop.a11y.interface", "high-contrast"}}};

/// The value that Read gives, wrapped in one variant, or in two by older portals.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool asksHigh(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toUInt() == highContrast;
}

/// Reads both settings, answers once both have answered, and then again whenever a change of either changes the
/// answer. A change that comes before the reads' answers is taken too: the portal answers in the order it was asked
/// and it changed, so what comes last is the latest.
class PortalWatch : public QObject
{
    Q_OBJECT

public:
    PortalWatch(const QDBusConnection& bus, QObject* context, std::function<void(bool)> answer)
        : QObject(context), m_answer(std::move(answer))
    {
        // Any sender may say that a setting changed; the most it can do is to change the window's colours. The slot
        // takes the whole message, as the bus library knows the value's type by its name only once it has read one.
        QDBusConnection(bus).connect({}, portalPath, settingsInterface, "SettingChanged", this,
                                     SLOT(onSettingChanged(QDBusMessage)));
        for (std::size_t index = 0; index < settings.size(); ++index)
            read(bus, index);
    }

private slots:
    /// The group, the key and the value of the setting that changed.
    void onSettingChanged(const QDBusMessage& change)
    {
        const QList<QVariant> arguments = change.arguments();
        for (std::size_t index = 0; index < settings.size(); ++index) {
            if (arguments.value(0) == settings[index].group && arguments.value(1) == settings[index].key)
                set(index, asksHigh(unwrapped(arguments.value(2))));
        }
    }

private:
    void read(const QDBusConnection& bus, std::size_t index)
    {
        constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();
        auto request = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
        request << QString(settings[index].group) << QString(settings[index].key);
        auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request, callTimeoutMs), this);
        connect(reply, &QDBusPendingCallWatcher::finished, this, [this, reply, index] {
            reply->deleteLater();
            const QDBusPendingReply<QDBusVariant> value = *reply;
            --m_pendingReads;
            set(index, value.isValid() && asksHigh(unwrapped(value.argumentAt(0))));
        });
    }

    void set(std::size_t index, bool high)
    {
        m_high[index] = high;
        if (m_pendingReads > 0)
            return;
        const bool any = std::ranges::any_of(m_high, std::identity());
        if (m_answered && any == m_told)
            return;
        m_answered = true;
        m_told = any;
        m_answer(any);
    }

    std::function<void(bool)> m_answer;
    std::array<bool, settings.size()> m_high{};
    int m_pendingReads = settings.size();
    bool m_answered = false;
    bool m_told = false;
};

} // namespace

bool namedHigh(const QProcessEnvironment& environment)
{
    for (const char* variable : {"GTK_THEME", "QT_STYLE_OVERRIDE"}) {
        if (environment.value(variable).contains("highcontrast", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void followPortal(QObject* context, std::function<void(bool high)> answer)
{
    if (!Bus::exists(QDBusConnection::SessionBus)) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    Bus::whenConnected(QDBusConnection::SessionBus, context,
                       [context = QPointer(context), answer = std::move(answer)](const QDBusConnection& bus) {
                           if (context)
                               new PortalWatch(bus, context, answer);
                       });
}

} // namespace Platform::DesktopContrast

#include "DesktopContrast.moc"
