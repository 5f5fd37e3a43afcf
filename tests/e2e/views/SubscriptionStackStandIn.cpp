#include "SubscriptionStackStandIn.h"

#include <Dravelin/stacks/MediaFilter.h>

namespace views {

using Filter = Dravelin::ViewModel::MediaFilter;

SubscriptionStackStandIn::SubscriptionStackStandIn() : MediaStack(/*initialVisualIndex=*/0, /*restored=*/false)
{
    // As the list answers the stack's own Pin.
    connect(this, &MediaStack::pinTriggered, this, [this] { pinAs(!m_pinned); });
}

QString SubscriptionStackStandIn::name(bool /*decorated*/) const
{
    return m_name;
}

void SubscriptionStackStandIn::setName(const QString& name)
{
    m_name = name;
    emit titleChanged();
}

void SubscriptionStackStandIn::setProfilePic(const QString& url)
{
    m_profilePic = url;
    emit profilePicChanged();
}

void SubscriptionStackStandIn::setState(State state)
{
    MediaStack::setState(state);
    if (isRunning())
        startRun();
    emit stateSet();
}

void SubscriptionStackStandIn::fail(Error error)
{
    MediaStackBase::setError(error);
    emit errorSet();
}

void SubscriptionStackStandIn::setLimited(bool limited)
{
    m_limited = limited;
    emit limitedChanged();
}

void SubscriptionStackStandIn::pinAs(bool pinned)
{
    m_pinned = pinned;
    emit pinnedChanged();
}

void SubscriptionStackStandIn::setInitialized(bool initialized)
{
    m_initialized = initialized;
    emit stackInitializedChanged();
}

void SubscriptionStackStandIn::show()
{
    ++m_shows;
    emit asked();
}

void SubscriptionStackStandIn::resetFilter()
{
    if (m_items)
        m_items->setProperty("contentFilterMode", Filter::All);
}

void SubscriptionStackStandIn::update(bool /*soft*/)
{
    ++m_updates;
    emit asked();
    setState(ReceivingState);
}

void SubscriptionStackStandIn::downloadNext()
{
    setLimited(false);
    setState(ReceivingState);
}

void SubscriptionStackStandIn::downloadAll()
{
    downloadNext();
}

void SubscriptionStackStandIn::remove(bool /*quiet*/)
{
    m_removed = true;
    emit asked();
}

void SubscriptionStackStandIn::startRun()
{
    auto run = corvane::Controller::createImpl();
    // The stop of the base's Pause ends the run at once, on the window's thread.
    run->connect([stack = QPointer(this)] {
        if (!stack)
            return;
        ++stack->m_stops;
        emit stack->asked();
        stack->setState(DoneState);
    });
    setController(corvane::Controller::create(std::move(run)));
}

} // namespace views
