#pragma once

#include <SubscriptionDownloader/stacks/MediaStack.h>
#include <SubscriptionDownloader/stacks/SerializingVisitor.h>

#include <QSortFilterProxyModel>

#include <memory>

namespace test {

/// A stack that does nothing and holds nothing, for a test to give what it looks at.
class BareStack : public SubscriptionDownloader::ViewModel::MediaStack
{
public:
    explicit BareStack(int visualIndex = 0, bool restored = false) : MediaStack(visualIndex, restored) {}

    QString name(bool = false) const override { return {}; }
    QString filterString() const override { return {}; }
    QString profilePic() const override { return {}; }
    bool limited() const override { return false; }
    bool downloadAllAvailable() const override { return false; }
    QSortFilterProxyModel* mediaList() override { return &m_media; }
    void show() override {}
    void resetUnwatchedCount() override {}
    void update(bool) override {}
    void downloadNext() override {}
    void downloadAll() override {}
    void remove(bool) override {}

protected:
    std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const override { return nullptr; }
    void setLimited(bool) override {}
    std::shared_ptr<SubscriptionDownloader::SerializingVisitor> createSerializingVisitor() const override
    {
        return nullptr;
    }

private:
    QSortFilterProxyModel m_media;
};

} // namespace test
