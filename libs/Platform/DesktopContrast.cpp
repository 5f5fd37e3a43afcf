#include <Platform/Bus.h>
#include <Platform/DesktopContrast.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include <memory>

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

constexpr Setting settings[] = {{"org.freedesktop.appearance", "contrast"},
                                {"org.gnome.desktop.a11y.interface", "high-contrast"}};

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

/// Gathers the answers of both settings, and answers once with whether any asked for high contrast.
struct Answers
{
    int pending = std::size(settings);
    bool high = false;
    std::function<void(bool)> answer;

    void add(bool asked)
    {
        high = high || asked;
        if (--pending == 0)
            answer(high);
    }
};

void ask(const QDBusConnection& bus, QObject* context, const std::shared_ptr<Answers>& answers)
{
    constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();
    for (const Setting& setting : settings) {
        auto request = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
        request << QString(setting.group) << QString(setting.key);
        auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request, callTimeoutMs), context);
        QObject::connect(reply, &QDBusPendingCallWatcher::finished, context, [reply, answers] {
            reply->deleteLater();
            const QDBusPendingReply<QDBusVariant> value = *reply;
            answers->add(value.isValid() && asksHigh(unwrapped(value.argumentAt(0))));
        });
    }
}

} // namespace

bool namedHigh(const QProcessEnvironment& environment)
{
    for (const char* variable : {"GTK_THEME", "QT_STYLE_OVERRIDE"}) {
        if (environment.value(variable).contains("highcontrast", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void askPortal(QObject* context, std::function<void(bool high)> answer)
{
    if (!Bus::exists(QDBusConnection::SessionBus)) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    auto answers = std::make_shared<Answers>(Answers{.answer = std::move(answer)});
    Bus::whenConnected(QDBusConnection::SessionBus, context,
                       [context = QPointer(context), answers](const QDBusConnection& bus) {
                           if (context)
                               ask(bus, context, answers);
                       });
}

} // namespace Platform::DesktopContrast
