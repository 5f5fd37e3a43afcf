#pragma once

namespace SubscriptionDownloader {

namespace ViewModel {
class MediaStack;
}

/// Something that reads stacks, one after another.
class Visitor
{
public:
    virtual ~Visitor() = default;

    virtual void visit(const ViewModel::MediaStack& stack) = 0;
};

} // namespace SubscriptionDownloader
