#include <Base/core/Action.h>

#include <QPointer>

namespace Base {

Action::Action(QObject* parent) : QObject(parent) {}

Action::Action(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

void Action::setEnabled(bool enabled)
{
    if (std::exchange(m_enabled, enabled) != enabled)
        emit enabledChanged();
}

void Action::trigger()
{
    if (!m_enabled)
        return;

    const QPointer alive(this);
    if (const Handler handler = m_handler)
        handler();
    if (alive)
        emit triggered();
}

} // namespace Base
