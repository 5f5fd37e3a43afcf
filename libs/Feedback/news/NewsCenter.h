#pragma once

#include <Feedback/news/NewsFragment.h>
#include <Feedback/news/NewsFragmentFilter.h>
#include <Feedback/news/NewsStorage.h>

#include <Base/core/SafeSingletonWithArgs.h>

#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>

namespace Base {
class NotifyList;
class NotifyListModel;
} // namespace Base

namespace corvane::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace corvane::http

namespace Feedback {

/// The news feed in the application, on the GUI thread: it fetches the stories, parses them on a worker
/// thread within the bounds of `FeedGuard` (a feed beyond them is refused with a warning in the log), gives
/// each the state the store kept for it, which is read and written in turn with the application's database on its
/// own thread, as the GUI thread waits for no disk, lists them for QML (not watched first), counts what is new and not
/// yet watched, and refreshes itself an hour after a good fetch and six hours after a failed one.
class NewsCenter : public Base::SafeSingletonWithArgs<NewsCenter>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Feedback::NewsFragmentFilter* news READ news CONSTANT)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount NOTIFY unwatchedCountChanged)
    Q_PROPERTY(int receivedCount READ receivedCount NOTIFY receivedCountChanged)

public:
    struct Intervals
    {
        std::chrono::milliseconds afterSuccess;
        std::chrono::milliseconds afterFailure;
    };

    /// An empty `url` fetches nothing.
    NewsCenter(std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool, const QString& url,
               Intervals intervals = {std::chrono::hours(1), std::chrono::hours(6)});
    ~NewsCenter() override;

    void setStorage(std::shared_ptr<NewsStorage> storage);
    NewsFragmentFilter* news() const { return m_filter.get(); }
    int unwatchedCount() const;
    int receivedCount() const;
    /// When the next refresh comes, if one is planned.
    std::optional<std::chrono::milliseconds> nextUpdate() const;

    Q_INVOKABLE void open(const QString& url) const;
    Q_INVOKABLE void updateNewsFilter();
    /// The control panel was opened: what was new is now seen.
    Q_INVOKABLE void seeAll();

signals:
    void unwatchedCountChanged();
    void receivedCountChanged();

public slots:
    void update();
    void onNewsFragmentStateChanged();

private:
    /// The states that the store kept for the stories of a feed; those whose state it could not read fail.
    struct StoredStates
    {
        QHash<QUuid, int> states;
        QSet<QUuid> unreadable;
    };

    void onNewsDownloaded(const corvane::http::HttpSimpleResponse& response);
    /// Null when the body is no JSON.
    void onParsed(bool requested, const std::shared_ptr<const nlohmann::json>& document, const QString& refusal,
                  const QString& parseError);
    /// Reads the stored states of the document's stories, and then lists them.
    void readStoredStates(const std::shared_ptr<const nlohmann::json>& document);
    void list(const nlohmann::json& document, const StoredStates& stored);
    bool parse(const nlohmann::json& document, const StoredStates& stored);
    QList<NewsFragment*> fragments() const;
    void emitCounts();

    const std::unique_ptr<Base::NotifyList> m_fragments;
    const std::unique_ptr<Base::NotifyListModel> m_model;
    const std::unique_ptr<NewsFragmentFilter> m_filter;
    const std::shared_ptr<corvane::http::HttpRequestsPool> m_requestsPool;
    std::shared_ptr<NewsStorage> m_storage;
    QTimer m_timer;
    const Intervals m_intervals;
    const QString m_url;
};

} // namespace Feedback
