#include "MainFixture.h"

#include <Notification/Action.h>

namespace {

using namespace test;
using Result = corvane::dravelin::SingleMediaReceivingResult;
using SingleMediaTest = MainFixture;

/// The newest notice, as the list shows it: its text and whether it offers to try again.
struct Notice
{
    QString text;
    bool retry = false;

    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& notice)
{
    return out << '"' << notice.text.toStdString() << '"' << (notice.retry ? " with Try Again" : "");
}

TEST_F(SingleMediaTest, eachResultShowsItsErrorAndItsNoticeAndOffersARetryWhereOneCanHelp)
{
    start();
    const auto newest = [&]() -> std::optional<Notice> {
        QAbstractItemModel* list = Notification::Center::instance()->userNotificationList();
        Notification::Notification* notification = list->rowCount() > 0 ? notificationAt(*list, 0) : nullptr;
        if (!notification)
            return std::nullopt;
        return Notice{notification->description(), notification->firstAction() != nullptr};
    };
    const QString diskNotice = [] {
        Notification::NotificationData data;
        SingleMediaStack::fillNotEnoughSpaceError(data);
        return data.description;
    }();
    const struct
    {
        Result result;
        SingleMediaStack::Error error;
        std::optional<Notice> notice;
    } cases[] = {
        {Result::Succeeded, SingleMediaStack::NoError, std::nullopt},
        {Result::Cancelled, SingleMediaStack::NoError, std::nullopt},
        {Result::NotEnoughFreeDiskSpace, SingleMediaStack::NotEnoughFreeDiskSpace, Notice{diskNotice}},
        // The output folder's notice, which every stack shares, is given once while it is open.
        {Result::DirectoryCreationError, SingleMediaStack::DownloadDirectoryCreationError, std::nullopt},
        {Result::LoginRequired, SingleMediaStack::LoginRequiredError,
         Notice{"Failed to download the single video. It was flagged as potentially inappropriate on TikTok. Log in "
                "to access the video."}},
        {Result::InfoReceivingError, SingleMediaStack::InfoReceivingError,
         Notice{"Failed to download the single video due to an information retrieval error.", true}},
        {Result::PhotoPostReceived, SingleMediaStack::PhotoPostReceivedError,
         Notice{"This is a photo post. The app doesn\u2019t know how to download photos yet, but we\u2019ll add this "
                "feature in the near future!"}},
        {Result::MediaDownloadingError, SingleMediaStack::MediaDownloadingError,
         Notice{"Failed to download the single video due to a media data download error.", true}},
        {Result::UnexpectedError, SingleMediaStack::UnknownError, Notice{"Failed to download the single video.", true}},
        // A result that this program does not know yet fails as an unexpected one.
        {Result{42}, SingleMediaStack::UnknownError, Notice{"Failed to download the single video.", true}},
    };
    for (const auto& [result, error, notice] : cases) {
        SCOPED_TRACE(static_cast<int>(result));
        const std::optional<Notice> before = newest();
        const int count = Notification::Center::instance()->userNotificationList()->rowCount();
        ASSERT_TRUE(QMetaObject::invokeMethod(&singleStack(), "onLoadMediaInfo", Qt::DirectConnection,
                                              Q_ARG(corvane::dravelin::SingleMediaReceivingResult, result),
                                              Q_ARG(corvane::dravelin::MediaItemPtr, nullptr)));
        EXPECT_EQ(singleStack().error(), error);
        EXPECT_EQ(singleStack().tryAgainAvailable(), error != SingleMediaStack::PhotoPostReceivedError);
        const bool told = Notification::Center::instance()->userNotificationList()->rowCount() > count;
        EXPECT_EQ(told ? newest() : std::nullopt, notice) << "before: " << testing::PrintToString(before);
    }
}

} // namespace
