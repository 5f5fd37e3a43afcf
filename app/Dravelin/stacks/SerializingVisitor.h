#pragma once

#include <SubscriptionDownloader/stacks/SerializingVisitor.h>

namespace Dravelin {

namespace ViewModel {
class MediaItem;
}

/// Writes a stack as its title and then a row for each item: file, caption and link. An empty line separates two
/// stacks. It visits only this application's stacks.
class SerializingVisitor : public SubscriptionDownloader::SerializingVisitor
{
protected:
    void serialize(const SubscriptionDownloader::ViewModel::MediaStack& stack) override;

private:
    void serializeMediaItem(const ViewModel::MediaItem& item);
};

} // namespace Dravelin
