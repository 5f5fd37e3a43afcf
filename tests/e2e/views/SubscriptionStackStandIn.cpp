/*
 * Lets a test drive the application's own stack from outside. What the test sets goes to the
 * shared subscription m_core, to a member or to the base, and a signal then tells the views to
 * read it again. Shows, updates, stops and a removal are recorded and told by asked, while
 * downloads show only in the state. Updates and downloads end in setState, which starts a run for
 * a running state, and a stop of that run comes back as DoneState.
 */
#include "SubscriptionStackStandIn.h"

#include <Dravelin/stacks/MediaFilter.h>

namespace views {

using corvane::dravelin::MediaSourceType;
using Filter = Dravelin::ViewModel::MediaFilter;

SubscriptionStackStandIn::SubscriptionStackStandIn()
    : SubscriptionStackStandIn(std::make_shared<CoreSubscriptionStandIn>())
{}

// Restored as from a library: a stack without a core and without the program's settings, which only the core's
// answers would ask for.
SubscriptionStackStandIn::SubscriptionStackStandIn(const std::shared_ptr<CoreSubscriptionStandIn>& core)
    : MediaStack(core, /*visualIndex=*/0, /*context=*/nullptr, /*settings=*/nullptr), m_core(core)
{
    // As the list answers the stack's own Pin.
    connect(this, &MediaStack::pinTriggered, this, [this] { pinAs(!m_pinned); });
    // Connected first, so that the views that the change tells read the count that follows it.
    connect(this, &MediaStackBase::mediaCountChanged, this, [this] {
        // Writes straight to m_core, as this class's setPostCount would emit mediaCountChanged
        // again and enter this handler without end. With three items and no number set by the
        // test, the feed has three posts.
        if (!m_feedCountSet)
            m_core->setPostCount(MediaSourceType::Feed, mediaCount());
    });
}

void SubscriptionStackStandIn::setName(const QString& name)
{
    m_core->setName(name.toStdString());
    emit titleChanged();
}

void SubscriptionStackStandIn::setType(int type)
{
    const auto stackType = Dravelin::StackTypeEnum::Type(type);
    m_core->setType(Dravelin::toSubscriptionType(stackType));
    setStackType(stackType);
}

void SubscriptionStackStandIn::setProfilePic(const QString& url)
{
    m_profilePic = url;
    emit profilePicChanged();
}

void SubscriptionStackStandIn::setState(State state)
{
    MediaStack::setState(state);
    // Asked once the base has taken the new state. Setting a running state again makes another
    // run.
    if (isRunning())
        startRun();
    emit stateSet();
}

void SubscriptionStackStandIn::fail(Error error)
{
    setError(error);
    emit errorSet();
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

void SubscriptionStackStandIn::setFeedCount(int count)
{
    // Set before the count is told: setPostCount emits mediaCountChanged, and the constructor's
    // handler would otherwise write the number of items over it, turning a count of 50 back into 3
    // for a list of three.
    m_feedCountSet = true;
    setPostCount(MediaSourceType::Feed, count);
}

void SubscriptionStackStandIn::setLikedCount(int count)
{
    setPostCount(MediaSourceType::Liked, count);
}

void SubscriptionStackStandIn::setFavoritesCount(int count)
{
    setPostCount(MediaSourceType::Favorites, count);
}

void SubscriptionStackStandIn::setFeed(bool feed)
{
    setSource(MediaSourceType::Feed, feed);
}

void SubscriptionStackStandIn::setLikes(bool likes)
{
    setSource(MediaSourceType::Liked, likes);
}

void SubscriptionStackStandIn::setFavorites(bool favorites)
{
    setSource(MediaSourceType::Favorites, favorites);
}

void SubscriptionStackStandIn::show()
{
    ++m_shows;
    emit asked();
}

void SubscriptionStackStandIn::resetFilter()
{
    // Null until a test sets a list, and again once that list is destroyed.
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

std::shared_ptr<corvane::subscriptiondownloader::Subscription> SubscriptionStackStandIn::subscription() const
{
    // The setters still write to m_core while this gives null, so what a test sets before
    // initializing the stack is kept.
    return m_initialized ? MediaStack::subscription() : nullptr;
}

void SubscriptionStackStandIn::setPostCount(MediaSourceType source, int count)
{
    m_core->setPostCount(source, count);
    emit mediaCountChanged();
}

void SubscriptionStackStandIn::setSource(MediaSourceType source, bool downloaded)
{
    m_core->setSource(source, downloaded);
    emit filtersChanged();
}

void SubscriptionStackStandIn::startRun()
{
    auto run = corvane::Controller::createImpl();
    // The stop of the base's Pause ends the run at once, on the window's thread.
    run->connect([stack = QPointer(this)] {
        // A stop may come after the stack is gone, when the pointer is null.
        if (!stack)
            return;
        ++stack->m_stops;
        emit stack->asked();
        stack->setState(DoneState);
    });
    setController(corvane::Controller::create(std::move(run)));
}

} // namespace views
