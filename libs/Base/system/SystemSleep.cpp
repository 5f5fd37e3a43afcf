#include <Base/system/SystemSleep.h>

#include <Base/core/SettingsWriter.h>
#include <Platform/SleepInhibitor.h>

#include <optional>

namespace Base {
namespace {

constexpr char preferenceKey[] = "Settings/preventSleep";

bool& preference()
{
    static bool value = SettingsWriter::value(preferenceKey, false).toBool();
    return value;
}

std::optional<::Platform::SleepInhibitor>& inhibitor()
{
    static std::optional<::Platform::SleepInhibitor> value;
    return value;
}

} // namespace

bool SystemSleep::enabled()
{
    return preference();
}

void SystemSleep::setEnabled(bool enabled)
{
    if (std::exchange(preference(), enabled) == enabled)
        return;
    if (!enabled)
        inhibitor().reset();
    SettingsWriter::setValue(preferenceKey, enabled);
    if (SystemSleep* object = instance())
        emit object->preventingEnabledChanged();
}

bool SystemSleep::hasStoredPreference()
{
    return SettingsWriter::value(preferenceKey).isValid();
}

bool SystemSleep::isPreventing()
{
    return inhibitor().has_value();
}

void SystemSleep::setPreventing(bool on)
{
    if (!enabled() || on == isPreventing())
        return;
    if (on)
        inhibitor().emplace(QCoreApplication::applicationName(), tr("Work is in progress"));
    else
        inhibitor().reset();
}

} // namespace Base
