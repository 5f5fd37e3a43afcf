#include <Dravelin/stacks/SerializingVisitor.h>

#include <Dravelin/stacks/MediaStack.h>

namespace Dravelin {
namespace {

/// An empty field stays empty. Quotes inside are doubled, so that a field ends only at its closing quote.
QString quote(QString text)
{
    if (text.isEmpty())
        return text;
    return '"' + text.replace('"', "\"\"") + '"';
}

} // namespace

void SerializingVisitor::serialize(const SubscriptionDownloader::ViewModel::MediaStack& stack)
{
    const auto* mediaStack = qobject_cast<const ViewModel::MediaStack*>(&stack);
    if (!mediaStack)
        return;
    if (hasRows())
        appendRow({QString()});
    appendRow({quote(mediaStack->name())});
    const ViewModel::MediaListModel& items = mediaStack->items();
    for (int row = 0; row < items.rowCount(); ++row)
        serializeMediaItem(*items.item(row));
}

void SerializingVisitor::serializeMediaItem(const ViewModel::MediaItem& item)
{
    appendRow({quote(item.filePath()), quote(item.caption()), quote(item.url())});
}

} // namespace Dravelin
