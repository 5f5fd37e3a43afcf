#pragma once

#include <Feedback/news/NewsContentAbstractItem.h>

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace Feedback {

/// One slide of a news story. Only `watched` can be written, by the story viewer; it is not stored.
struct NewsSlideItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString background MEMBER background CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int durationMs MEMBER durationMs CONSTANT)
    Q_PROPERTY(QList<QObject*> items READ itemObjects CONSTANT)
    Q_PROPERTY(bool watched READ isWatched WRITE setWatched NOTIFY watchedChanged)

public:
    using Items = std::vector<std::shared_ptr<NewsContentAbstractItem>>;

    NewsSlideItem(const QString& background, const QString& text, int durationMs, Items items);

    int count() const { return static_cast<int>(items.size()); }
    QList<QObject*> itemObjects() const;
    bool isWatched() const { return watched; }
    void setWatched(bool value);

    const QString background;
    const QString text;
    const int durationMs;
    const Items items;
    bool watched = false;

signals:
    void watchedChanged();
};

} // namespace Feedback
