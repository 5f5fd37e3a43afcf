#pragma once

#include <Base/core/SafeSingleton.h>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// The switch that starts the program, with the argument "--autostart", when the user logs in. `enabled`
/// means nothing until `ready`: call `reload` first, or set it. GUI thread only.
class AutoStart : public SafeSingleton<AutoStart>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool autoStarted READ autoStarted CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY autoStartEnabledChanged)

public:
    static bool available() { return true; }
    /// Whether this process was started by the switch.
    static bool autoStarted();

    /// The desktop's own record of the switch, read and written at once.
    static bool isRunValuePresent();
    static void writeRunValue(bool on);

    bool ready() const { return m_ready; }
    bool enabled() const { return m_enabled; }
    /// Afterwards `enabled` shows what the desktop really has, even if the write failed.
    void setEnabled(bool enabled);

    /// Reads the state in the background.
    Q_INVOKABLE void reload();

signals:
    void autoStartEnabledChanged();
    void readyChanged();

protected:
    AutoStart() = default;

private:
    void apply(bool enabled);

    bool m_enabled = false;
    bool m_ready = false;
    int m_writeCount = 0;
};

} // namespace Base
