/*
 * Carries a story from the feed reader to QML. Its texts, time, id and set of slides are fixed at
 * construction, so their properties are constant; the state and the last watched slide are what
 * changes. Slides report upward by signal, the story updates itself, and a listener of
 * `stateChanged` can fetch the new value with `state()`.
 */
#pragma once

#include <Feedback/news/NewsSlideItem.h>
#include <Feedback/news/SharedObjectList.h>

#include <QDateTime>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace Feedback {

/// One news story with its slides and its viewing state, which the news center stores by id. It becomes
/// watched when its last slide's flag changes, and never stops being so.
class NewsFragment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A story comes from the news")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString previewImage READ previewImage CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT)
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(int slideCount READ slideCount CONSTANT)
    Q_PROPERTY(QQmlListProperty<Feedback::NewsSlideItem> slides READ slideList CONSTANT)
    Q_PROPERTY(bool watched READ isWatched NOTIFY watchedChanged)
    Q_PROPERTY(int lastWatchedSlide READ lastWatchedSlide NOTIFY lastWatchedSlideChanged)

public:
    // The numbers are what the news store keeps for each story, so changing one would give the
    // rows already stored another meaning.
    enum State
    {
        Received = 0,
        Seen = 1,
        Watched = 2,
    };

    using Slides = std::vector<std::shared_ptr<NewsSlideItem>>;

    NewsFragment(const QString& title, const QString& previewImage, const QString& url, const QDateTime& timestamp,
                 const QUuid& id, int state, Slides slides);

    const QString& title() const { return m_title; }
    const QString& previewImage() const { return m_previewImage; }
    const QString& url() const { return m_url; }
    const QDateTime& timestamp() const { return m_timestamp; }
    const QUuid& id() const { return m_id; }
    int slideCount() const { return static_cast<int>(m_slides.size()); }
    QList<QObject*> slideObjects() const;
    /// The slides, as the views list them.
    QQmlListProperty<NewsSlideItem> slideList() { return sharedObjectList(this, m_slides); }
    bool isWatched() const { return m_state == Watched; }
    int lastWatchedSlide() const { return m_lastWatchedSlide; }
    int state() const { return m_state; }
    void setState(int state);

    /// Reports that the story was opened.
    Q_INVOKABLE void sendNewsShowEvent() const;

signals:
    void watchedChanged();
    // Emitted after a slide's flag changes, in either direction, even if the index stays the same.
    void lastWatchedSlideChanged();
    void stateChanged();

public slots:
    void onNewsSlideItemWatchedChanged();

private:
    const QString m_title;
    const QString m_previewImage;
    const QString m_url;
    const QDateTime m_timestamp;
    const QUuid m_id;
    int m_state;
    // Index of the slide whose flag changed most recently; -1 until one does, also for a story
    // that was created as watched.
    int m_lastWatchedSlide = -1;
    // The list handed out by `slideList` points into this vector, which must therefore stay
    // unchanged.
    const Slides m_slides;
};

} // namespace Feedback
