/*
 * Checks how a wish for high contrast is found in the environment, through namedHigh, and in the
 * desktop portal's settings, through followPortal. A service on the bus plays the portal and
 * answers calls from a map of values, while the answer reaches the test through a callback that it
 * awaits with waitUntil. Either setting is enough for a yes, and a desktop with no portal gives a
 * no rather than silence. Where values change during a test, a mutex guards the map that the
 * service's handler shares with the test.
 */
#include <support/qt/BusService.h>

#include <Platform/DesktopContrast.h>
#include <support/Wait.h>

#include <QDBusVariant>

#include <map>
#include <mutex>
#include <optional>

namespace {

using Platform::DesktopContrast::followPortal;
using Platform::DesktopContrast::namedHigh;

TEST(DesktopContrast, IsAskedForByTheNameOfAHighContrastThemeInEitherToolkitsVariable)
{
    const struct
    {
        const char* variable;
        const char* theme;
        bool high;
    } cases[] = {
        {"GTK_THEME", "HighContrast", true},     {"GTK_THEME", "HighContrastInverse", true},
        {"GTK_THEME", "Adwaita:dark", false},    {"QT_STYLE_OVERRIDE", "Adwaita-HighContrastInverse", true},
        {"QT_STYLE_OVERRIDE", "kvantum", false},
    };
    for (const auto& [variable, theme, high] : cases) {
        QProcessEnvironment environment;
        environment.insert(variable, theme);
        EXPECT_EQ(namedHigh(environment), high) << variable << "=" << theme;
    }
    // With neither variable set the answer is a plain no.
    EXPECT_FALSE(namedHigh(QProcessEnvironment()));
}

/// What the portal's settings answer, by key; a key left out is one the portal does not know.
std::optional<bool> portalAnswer(const std::map<QString, QVariant>& values)
{
    const support::BusService portal("org.freedesktop.portal.Desktop", [&](const QDBusMessage& call) {
        EXPECT_EQ(call.path(), "/org/freedesktop/portal/desktop");
        EXPECT_EQ(call.member(), "Read");
        // Argument 0 is the setting's group and argument 1 its key. The lookup goes by key alone,
        // so a case need not name the group.
        const auto value = values.find(call.arguments().value(1).toString());
        if (value == values.end())
            return call.createErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
        // The reply's one argument is itself a D-Bus variant, so even a plain 1u travels wrapped
        // once.
        return call.createReply(QVariant::fromValue(QDBusVariant(value->second)));
    });
    QObject context;
    std::optional<bool> answer;
    followPortal(&context, [&](bool high) { answer = high; });
    EXPECT_TRUE(support::waitUntil([&] { return answer.has_value(); }));
    return answer;
}

TEST(DesktopContrast, IsAskedForByEitherSettingOfThePortal)
{
    // The portal's handler wraps this once more, so the reader gets a variant within a variant and
    // must unwrap until it reaches the number.
    const QVariant doublyWrapped = QVariant::fromValue(QDBusVariant(QVariant(1u)));
    const struct
    {
        const char* what;
        std::map<QString, QVariant> values;
        bool high;
    } cases[] = {
        {"contrast 1", {{"contrast", 1u}}, true},
        {"contrast 1 in two variants", {{"contrast", doublyWrapped}}, true},
        {"the accessibility interface's switch", {{"contrast", 0u}, {"high-contrast", true}}, true},
        {"neither", {{"contrast", 0u}, {"high-contrast", false}}, false},
        {"no such settings", {}, false},
    };
    for (const auto& [what, values, high] : cases)
        EXPECT_EQ(portalAnswer(values), high) << what;
}

TEST(DesktopContrast, FollowsEachChangeOfEitherSettingThatChangesTheAnswer)
{
    std::mutex valuesMutex;
    std::map<QString, QVariant> values{{"contrast", 0u}, {"high-contrast", false}};
    const support::BusService portal("org.freedesktop.portal.Desktop", [&](const QDBusMessage& call) {
        const std::lock_guard lock(valuesMutex);
        // at() throws for a key that is not in the map, so this portal has to know both settings
        // before anyone follows it.
        return call.createReply(QVariant::fromValue(QDBusVariant(values.at(call.arguments().value(1).toString()))));
    });
    const auto change = [&](const char* group, const char* key, const QVariant& value) {
        {
            // The value is stored before the signal goes out, so a Read that follows the signal
            // finds the new value. The lock is let go before sending.
            const std::lock_guard lock(valuesMutex);
            values[key] = value;
        }
        auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                 "SettingChanged");
        signal << QString(group) << QString(key) << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portal.send(signal));
    };
    constexpr char appearance[] = "org.freedesktop.appearance";
    constexpr char gnome[] = "org.gnome.desktop.a11y.interface";

    QObject context;
    std::vector<bool> answers;
    followPortal(&context, [&](bool high) { answers.push_back(high); });
    // The first answer must be in before anything changes; otherwise a change could be folded into
    // it and the counts below would be off by one.
    ASSERT_TRUE(support::waitUntil([&] { return answers.size() == 1; }));
    // The portal tells its changes in the order they were made, so the last one awaited comes after all before it.
    change(appearance, "color-scheme", 1u);
    change(appearance, "contrast", 1u);
    ASSERT_TRUE(support::waitUntil([&] { return answers.size() == 2; }));
    change(gnome, "high-contrast", true);
    // The switch set just before still asks for high contrast, so dropping contrast to 0 leaves
    // the answer true. The next change turns off the last setting that asks, which gives the third
    // answer, false.
    change(appearance, "contrast", 0u);
    change(gnome, "high-contrast", false);
    ASSERT_TRUE(support::waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector{false, true, false}))
        << "the answer changes only where one setting changes it, and not for a setting of another name";
}

TEST(DesktopContrast, IsNotAskedForWhereNoPortalAnswers)
{
    QObject context;
    std::optional<bool> answer;
    followPortal(&context, [&](bool high) { answer = high; });
    // A callback is due even here: a follower that stayed silent would leave its caller without a
    // first answer.
    ASSERT_TRUE(support::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

} // namespace
