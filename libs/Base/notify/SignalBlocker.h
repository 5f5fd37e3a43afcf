#pragma once

#include <QObject>
#include <QPointer>

namespace Base {

/// Blocks an object's signals for a scope. Unlike `QSignalBlocker` it survives the object's destruction, and
/// it always ends by unblocking, so it does not nest.
class SignalBlocker
{
public:
    explicit SignalBlocker(QObject* object) : m_object(object) { setBlocked(true); }
    virtual ~SignalBlocker() { setBlocked(false); }

private:
    Q_DISABLE_COPY_MOVE(SignalBlocker)

    void setBlocked(bool blocked)
    {
        if (m_object)
            m_object->blockSignals(blocked);
    }

    QPointer<QObject> m_object;
};

} // namespace Base
