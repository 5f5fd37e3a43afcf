/*
 * Holds a slide's fixed content and its watched flag, and signals real changes of the flag, which
 * the story listens to.
 */
#include "NewsSlideItem.h"

namespace Feedback {

NewsSlideItem::NewsSlideItem(const QString& background, const QString& text, int durationMs, Items items)
    : background(background), text(text), durationMs(durationMs), items(std::move(items))
{}

void NewsSlideItem::setWatched(bool value)
{
    if (watched == value)
        return;
    watched = value;
    emit watchedChanged();
}

} // namespace Feedback
