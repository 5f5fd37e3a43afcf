/*
 * Takes the news from download to list. `update` fetches, `onNewsDownloaded` has a worker parse
 * the body, `onParsed` sorts out failures, `readStoredStates` collects the kept states on the
 * database's thread, and `list` shows the stories and arms the timer. Each step on another thread
 * reports back to this object's thread, where the fragments and the timer are used. In the other
 * direction, a fragment's change of state goes through `onNewsFragmentStateChanged` to the store.
 * The constructor arms no timer, so the cycle begins with a call of `update`.
 */
#include "NewsCenter.h"

#include <Feedback/analytics/Analytics.h>
#include <Feedback/feeds/FeedGuard.h>
#include <Feedback/links/OpenLink.h>
#include <Feedback/links/UrlParams.h>
#include <Feedback/news/NewsFeedReader.h>

#include <Base/core/ApplicationDatabase.h>
#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/log/RequestResult.h>
#include <Base/notify/NotifyList.h>
#include <Base/notify/NotifyListModel.h>

#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <QFutureWatcher>
#include <QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace Feedback {

// The model points to the list, and the filter to the model. The header declares them in that
// order, so that each is destroyed before the one it points to.
NewsCenter::NewsCenter(std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool, const QString& url,
                       Intervals intervals)
    : m_fragments(std::make_unique<Base::NotifyList>()),
      m_model(std::make_unique<Base::NotifyListModel>(m_fragments.get())),
      m_filter(std::make_unique<NewsFragmentFilter>()),
      m_requestsPool(std::move(requestsPool)),
      m_intervals(intervals),
      m_url(url)
{
    m_filter->setSourceModel(m_model.get());
    m_filter->sort(0, Qt::AscendingOrder);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NewsCenter::update);
}

// Defined here because the header only forward-declares the list and the model, and their
// `unique_ptr` members need the complete types to delete them.
NewsCenter::~NewsCenter() = default;

void NewsCenter::setStorage(std::shared_ptr<NewsStorage> storage)
{
    m_storage = std::move(storage);
}

int NewsCenter::unwatchedCount() const
{
    const QList<NewsFragment*> all = fragments();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](auto* fragment) { return !fragment->isWatched(); }));
}

int NewsCenter::receivedCount() const
{
    const QList<NewsFragment*> all = fragments();
    return static_cast<int>(std::count_if(all.begin(), all.end(),
                                          [](auto* fragment) { return fragment->state() == NewsFragment::Received; }));
}

std::optional<std::chrono::milliseconds> NewsCenter::nextUpdate() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    // As the timer was started, not counted down: the value stays the same until the next refresh.
    return m_timer.intervalAsDuration();
}

void NewsCenter::update()
{
    if (m_url.isEmpty())
        return;
    corvane::http::HttpSimpleRequest request;
    request.url = m_url.toStdString();
    m_requestsPool->perform(
        request, true,
        Base::Dispatch::executableInContextThread(this, Base::Dispatch::bind(&NewsCenter::onNewsDownloaded, this)));
}

void NewsCenter::onNewsDownloaded(const corvane::http::HttpSimpleResponse& response)
{
    if (Analytics::isCreated())
        Analytics::addEvent("Request", "ConfigDownloadResult", Base::requestResultToString(response));
    Base::logRequestResult(response);
    const bool requested = corvane::http::IsSuccess(response);
    struct Parsed
    {
        // Shared, so that the document passes through the later steps and threads without being
        // copied.
        std::shared_ptr<const nlohmann::json> document;
        QString refusal;
        QString parseError;
    };
    // The body is read as JSON either way, so that the log tells what a failed request brought; on a worker
    // thread, since a feed may be large.
    auto* watcher = new QFutureWatcher<Parsed>(this);
    connect(watcher, &QFutureWatcher<Parsed>::finished, this, [this, watcher, requested] {
        watcher->deleteLater();
        const Parsed parsed = watcher->result();
        onParsed(requested, parsed.document, parsed.refusal, parsed.parseError);
    });
    // Only the body is captured, as a copy, so the worker needs neither the response nor this
    // object.
    watcher->setFuture(QtConcurrent::run([body = response.body] {
        Parsed parsed;
        parsed.document =
            std::make_shared<const nlohmann::json>(FeedGuard::parseJson(body, parsed.refusal, parsed.parseError));
        return parsed;
    }));
}

void NewsCenter::onParsed(bool requested, const std::shared_ptr<const nlohmann::json>& document, const QString& refusal,
                          const QString& parseError)
{
    if (!refusal.isEmpty())
        Base::Log::warning("NewsCenter", "refused the news feed: " + refusal);
    if (!parseError.isEmpty())
        Base::Log::info("NewsCenter", QString("Cannot parse json. Error : %1").arg(parseError));
    // A body that parsed is still dropped when its request failed. The stories listed earlier stay
    // as they are, and only the next attempt is planned.
    if (!requested || document->is_null()) {
        m_timer.start(m_intervals.afterFailure);
        return;
    }
    readStoredStates(document);
}

void NewsCenter::readStoredStates(const std::shared_ptr<const nlohmann::json>& document)
{
    // Without a store no state is known, so `parse` takes each story as `Received`.
    if (!m_storage) {
        list(*document, {});
        return;
    }
    // Called on the database's thread, this brings `list` back to this object's thread. Its share
    // of the document keeps the JSON alive until then.
    auto read = Base::Dispatch::executableInContextThread(
        this, [this, document](const StoredStates& stored) { list(*document, stored); });
    // The ids are gathered before the task is queued, and the task holds its own share of the
    // storage, so it touches no member from the other thread.
    Base::ApplicationDatabase::runInTurn(
        [storage = m_storage, ids = NewsFeedReader::storyIds(*document), read = std::move(read)] {
            StoredStates stored;
            for (const QUuid& id : ids) {
                // Caught for each story, so that one failure does not stop the rest. An exception
                // that got out would also skip `read` below, and the timer would not be armed
                // again. A story without a stored state goes into neither container.
                try {
                    if (const std::optional<int> state = storage->state(id))
                        stored.states.insert(id, *state);
                } catch (...) {
                    stored.unreadable.insert(id);
                }
            }
            read(stored);
        });
}

void NewsCenter::list(const nlohmann::json& document, const StoredStates& stored)
{
    m_timer.start(parse(document, stored) ? m_intervals.afterSuccess : m_intervals.afterFailure);
}

bool NewsCenter::parse(const nlohmann::json& document, const StoredStates& stored)
{
    // An unreadable state throws instead of falling back to `Received`, which would present a
    // story already watched as new.
    const auto stateOf = [&stored](const QUuid& id) {
        if (stored.unreadable.contains(id))
            throw std::runtime_error("the stored state of the story could not be read");
        return stored.states.value(id, NewsFragment::Received);
    };
    try {
        const std::optional<NewsFeedReader::Fragments> read = NewsFeedReader(stateOf).read(document);
        if (!read)
            return false;
        Base::NotifyList::Items items;
        for (const QSharedPointer<NewsFragment>& fragment : *read) {
            // Connected only after the reader has returned the fragments, so giving them their
            // first state writes nothing back to the store.
            connect(fragment.get(), &NewsFragment::stateChanged, this, &NewsCenter::onNewsFragmentStateChanged);
            items.append(fragment);
        }
        // The old stories go only once the new ones are complete: a document that cannot be read
        // leaves the former list in place.
        m_fragments->clear();
        m_fragments->append(items);
        emitCounts();
        return true;
    } catch (const std::exception& error) {
        Base::Log::info("NewsCenter", QString("parse: Error parse news: %1").arg(error.what()));
        return false;
    }
}

QList<NewsFragment*> NewsCenter::fragments() const
{
    QList<NewsFragment*> all;
    // The cast holds because only `parse` fills the list, and only with `NewsFragment` objects.
    // The plain pointers are for immediate use, as the next `parse` clears the list.
    for (const auto& item : m_fragments->items())
        all.append(static_cast<NewsFragment*>(item.get()));
    return all;
}

void NewsCenter::onNewsFragmentStateChanged()
{
    // `sender()` tells which fragment changed, so this works only as a slot of a fragment's
    // signal.
    const auto* fragment = qobject_cast<NewsFragment*>(sender());
    if (fragment == nullptr || !m_storage)
        return;
    // Id and state are copied now, since a refresh may have dropped the fragment by the time the
    // task runs.
    Base::ApplicationDatabase::runInTurn(
        [storage = m_storage, id = fragment->id(), state = fragment->state()] { storage->setState(id, state); });
    emitCounts();
}

// While there is no `UrlParams` object the address comes out empty, and `openLink` refuses it.
void NewsCenter::open(const QString& url) const
{
    // The address comes from the feed: only a web link opens.
    openLink(UrlParams::addParams(url));
}

void NewsCenter::updateNewsFilter()
{
    m_filter->invalidate();
}

// Only stories still at `Received` move on, so one in another state is not set back to `Seen`.
void NewsCenter::seeAll()
{
    for (NewsFragment* fragment : fragments()) {
        if (fragment->state() == NewsFragment::Received)
            fragment->setState(NewsFragment::Seen);
    }
}

// Both signals go out without a comparison with the former counts, so a receiver may find its
// number unchanged.
void NewsCenter::emitCounts()
{
    emit unwatchedCountChanged();
    emit receivedCountChanged();
}

} // namespace Feedback
