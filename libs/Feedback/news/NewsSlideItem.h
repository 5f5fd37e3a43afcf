#pragma once

#include <Feedback/news/NewsContentAbstractItem.h>
#include <Feedback/news/SharedObjectList.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Feedback {

/// One slide of a news story. Only `watched` can be written, by the story viewer; it is not stored.
struct NewsSlideItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A slide comes with its story")
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString background MEMBER background CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int durationMs MEMBER durationMs CONSTANT)
    Q_PROPERTY(QQmlListProperty<Feedback::NewsContentAbstractItem> items READ itemList CONSTANT)
    Q_PROPERTY(bool watched READ isWatched WRITE setWatched NOTIFY watchedChanged)

public:
    using Items = std::vector<std::shared_ptr<NewsContentAbstractItem>>;

    NewsSlideItem(const QString& background, const QString& text, int durationMs, Items items);

    int count() const { return static_cast<int>(items.size()); }
    /// The items, as the views list them.
    QQmlListProperty<NewsContentAbstractItem> itemList() { return sharedObjectList(this, items); }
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
