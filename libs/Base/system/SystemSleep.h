#pragma once

#include <Base/core/SafeSingleton.h>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// Keeps the computer awake while a component asks for it and the user's preference, `enabled`, allows it.
/// GUI thread only.
class SystemSleep : public SafeSingleton<SystemSleep>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY preventingEnabledChanged)

public:
    static bool available() { return true; }

    static bool enabled();
    /// Stores the preference. Turning it off also ends a prevention that is in force.
    static void setEnabled(bool enabled);
    static bool hasStoredPreference();

    static bool isPreventing();
    /// Does nothing while the preference is off.
    static void setPreventing(bool on);

signals:
    void preventingEnabledChanged();

protected:
    SystemSleep() = default;
};

} // namespace Base
