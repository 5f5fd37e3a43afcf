/*
 * Follows the slides of a story and derives the story's own state from them. The constructor
 * connects each slide's `watchedChanged` to one slot, which finds the slide's index and marks the
 * story watched at the last one.
 */
#include "NewsFragment.h"

#include <Feedback/analytics/Analytics.h>

namespace Feedback {

NewsFragment::NewsFragment(const QString& title, const QString& previewImage, const QString& url,
                           const QDateTime& timestamp, const QUuid& id, int state, Slides slides)
    : m_title(title),
      m_previewImage(previewImage),
      m_url(url),
      m_timestamp(timestamp),
      m_id(id),
      m_state(state),
      m_slides(std::move(slides))
{
    for (const auto& slide : m_slides)
        connect(slide.get(), &NewsSlideItem::watchedChanged, this, &NewsFragment::onNewsSlideItemWatchedChanged);
}

// The pointers are borrowed: the slides stay owned by `m_slides`.
QList<QObject*> NewsFragment::slideObjects() const
{
    QList<QObject*> objects;
    for (const auto& slide : m_slides)
        objects.append(slide.get());
    return objects;
}

void NewsFragment::setState(int state)
{
    // An unchanged state emits nothing. Going from 0 to 1 emits `stateChanged` alone, going from 1
    // to 2 emits `watchedChanged` after it.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
    if (m_state == Watched)
        emit watchedChanged();
}

void NewsFragment::sendNewsShowEvent() const
{
    if (Analytics::isCreated())
        Analytics::addEvent("NewsCenter", "NewsShow", m_id.toString(QUuid::WithoutBraces));
}

void NewsFragment::onNewsSlideItemWatchedChanged()
{
    // `sender()` is null when the slot is called directly, and the call then does nothing.
    const auto* slide = qobject_cast<NewsSlideItem*>(sender());
    if (slide == nullptr)
        return;
    const auto found = std::find_if(m_slides.begin(), m_slides.end(),
                                    [slide](const auto& candidate) { return candidate.get() == slide; });
    if (found != m_slides.end())
        m_lastWatchedSlide = static_cast<int>(found - m_slides.begin());
    // The index is stored first, so handlers of `stateChanged` already see it. With three slides,
    // index 2 makes the story watched.
    if (m_lastWatchedSlide == slideCount() - 1)
        setState(Watched);
    emit lastWatchedSlideChanged();
}

} // namespace Feedback
