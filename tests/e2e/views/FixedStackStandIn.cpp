/*
 * Sets the error and counts the openings, with a signal for each.
 */
#include "FixedStackStandIn.h"

namespace views {

void FixedStackStandIn::fail(Error error)
{
    setError(error);
    emit errorSet();
}

void FixedStackStandIn::show()
{
    ++m_shows;
    emit shown();
}

} // namespace views
