#include <Notification/NotificationData.h>
#include <SubscriptionDownloader/stacks/MediaStackBase.h>

#include <support/qt/Printers.h>

#include <gmock/gmock.h>

#include <functional>

namespace {

using SubscriptionDownloader::ViewModel::MediaStackBase;

// The translations are looked up by these texts, so they must stand as written.
TEST(StackErrorTexts, DiskErrorsFillOnlyTheDescriptionWithTheirOwnText)
{
    const std::pair<std::function<void(Notification::NotificationData&)>, QString> cases[] = {
        // Without a folder, there is nothing to look at on the disk, and the description comes at once.
        {[](Notification::NotificationData& data) {
             MediaStackBase::findDirectoryCreationError(
                 nullptr, {}, [&](const QString& description) { data.description = description; });
         },
         "Failed to create a directory for the downloads."},
        {[](Notification::NotificationData& data) {
             MediaStackBase::fillNotEnoughSpaceError(data, "/home/u/Videos/Pelmora/<alice>");
         },
         "Not enough free disk space in /home/u/Videos/Pelmora/&lt;alice&gt;."},
    };
    for (const auto& [fill, text] : cases) {
        Notification::NotificationData data;
        data.title = "Can't download clips";
        data.analyticsId = "stack-error";
        fill(data);
        EXPECT_EQ(data.description, text);
        EXPECT_EQ(data.title, "Can't download clips");
        EXPECT_EQ(data.analyticsId, "stack-error");
    }
}

} // namespace
