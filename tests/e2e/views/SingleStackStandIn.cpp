/*
 * Stores what the test sets before signalling it, so handlers read the new value, and counts or
 * reports what the window asks for.
 */
#include "SingleStackStandIn.h"

namespace views {

void SingleStackStandIn::fail(Error error)
{
    setError(error);
    emit errorSet();
}

void SingleStackStandIn::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
    emit stateSet();
}

void SingleStackStandIn::show()
{
    ++m_shows;
    emit shown();
}

void SingleStackStandIn::cancelDownload()
{
    emit recorded("cancelDownload");
}

void SingleStackStandIn::clear()
{
    // Null before a list is set and again once that list is destroyed, as the pointer is a
    // QPointer; clearing then does nothing.
    if (m_items)
        QMetaObject::invokeMethod(m_items, "clear");
}

} // namespace views
