#include "MainFixture.h"

#include <Notification/Action.h>
#include <support/StalledMount.h>
#include <support/qt/TimerLateness.h>

#include <filesystem>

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

TEST_F(SingleMediaTest, eachResultShowsItsErrorWithItsWindowTextsAndItsNoticeAndOffersARetryWhereOneCanHelp)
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
        SingleMediaStack::fillNotEnoughSpaceError(data, QDir::homePath() + "/Videos/Pelmora/Single videos");
        return data.description;
    }();
    // The single-video window's title and text for an error.
    const struct
    {
        const char* title;
        const char* text;
    } wentWrong{"Oops! Something went wrong.",
                "Unexpected error. Please try downloading again. If the video is private or potentially inappropriate, "
                "you need to log in to access it, as required by TikTok."},
        noDirectory{wentWrong.title, "An error occurred during the download. The directory couldn't be created. "
                                     "Select a new folder in the settings and try again."},
        noSpace{wentWrong.title, "An error occurred during the download. Not enough disk space to download files. "
                                 "Free up your hard drive space and try again."},
        restricted{"Oops! Restricted TikTok video", "This video has been flagged as potentially inappropriate. TikTok "
                                                    "requires you to log in to access the video."},
        noInfo{wentWrong.title, "An error occurred during the download. The video information couldn't be retrieved. "
                                "Please, try again. If the issue persists, contact support."},
        photo{"Oops! It's a photo post.", "The app doesn't download photos yet, but we'll add this feature soon. In "
                                          "the meantime, you can paste a link to a video post."},
        noMedia{wentWrong.title, "An error occurred during the download. The media data couldn't be retrieved. "
                                 "Please, try again. If the issue persists, contact support."},
        noLookup{wentWrong.title, "An error occurred during the download. The name of the video's server couldn't "
                                  "be looked up. Check your Internet connection and try again."},
        notFound{"This post does not exist", "TikTok says that there is no post at this link: it was deleted, or the "
                                             "link is wrong. Check the link and paste it again."};
    const struct
    {
        Result result;
        SingleMediaStack::Error error;
        decltype(wentWrong) window;
        std::optional<Notice> notice;
    } cases[] = {
        {Result::Succeeded, SingleMediaStack::NoError, wentWrong, std::nullopt},
        {Result::Cancelled, SingleMediaStack::NoError, wentWrong, std::nullopt},
        {Result::NotEnoughFreeDiskSpace, SingleMediaStack::NotEnoughFreeDiskSpace, noSpace, Notice{diskNotice}},
        // The output folder's notice, which every stack shares, is given once while it is open.
        {Result::DirectoryCreationError, SingleMediaStack::DownloadDirectoryCreationError, noDirectory, std::nullopt},
        {Result::LoginRequired, SingleMediaStack::LoginRequiredError, restricted,
         Notice{"Failed to download the single video. It was flagged as potentially inappropriate on TikTok. Log in "
                "to access the video."}},
        {Result::InfoReceivingError, SingleMediaStack::InfoReceivingError, noInfo,
         Notice{"Failed to download the single video due to an information retrieval error.", true}},
        // The window's words for a photo post are not the notice's.
        {Result::PhotoPostReceived, SingleMediaStack::PhotoPostReceivedError, photo,
         Notice{"This is a photo post. The app doesn\u2019t know how to download photos yet, but we\u2019ll add this "
                "feature in the near future!"}},
        {Result::MediaDownloadingError, SingleMediaStack::MediaDownloadingError, noMedia,
         Notice{"Failed to download the single video due to a media data download error.", true}},
        {Result::HostLookupError, SingleMediaStack::HostLookupError, noLookup,
         Notice{"Failed to download the single video: the name of its server couldn't be looked up.", true}},
        // Names no support, and offers a retry: the post may be there later.
        {Result::PostNotFound, SingleMediaStack::PostNotFoundError, notFound,
         Notice{"Failed to download the single video: TikTok says that there is no post at its link.", true}},
        {Result::UnexpectedError, SingleMediaStack::UnknownError, wentWrong,
         Notice{"Failed to download the single video.", true}},
        // A result that this program does not know yet fails as an unexpected one.
        {Result{42}, SingleMediaStack::UnknownError, wentWrong, Notice{"Failed to download the single video.", true}},
    };
    for (const auto& [result, error, window, notice] : cases) {
        SCOPED_TRACE(static_cast<int>(result));
        const std::optional<Notice> before = newest();
        const int count = Notification::Center::instance()->userNotificationList()->rowCount();
        ASSERT_TRUE(QMetaObject::invokeMethod(&singleStack(), "onLoadMediaInfo", Qt::DirectConnection,
                                              Q_ARG(corvane::dravelin::SingleMediaReceivingResult, result),
                                              Q_ARG(corvane::dravelin::MediaItemPtr, nullptr)));
        EXPECT_EQ(singleStack().error(), error);
        EXPECT_EQ(singleStack().tryAgainAvailable(), error != SingleMediaStack::PhotoPostReceivedError);
        EXPECT_EQ(singleStack().property("errorTitle").toString(), window.title);
        EXPECT_EQ(singleStack().property("errorDescription").toString(), window.text);
        // A failure that the file's place may have caused is told once the disk has said whether it did.
        const auto told = [&] { return Notification::Center::instance()->userNotificationList()->rowCount() > count; };
        if (notice) {
            EXPECT_TRUE(support::waitUntil(told)) << "no notice";
        }
        EXPECT_EQ(told() ? newest() : std::nullopt, notice) << "before: " << testing::PrintToString(before);
    }
}

TEST_F(SingleMediaTest, aFailureWhosePlaceIsOnAShareThatAnswersNothingIsShownAtOnceAndHoldsNotTheWindow)
{
    start();
    const auto core = m_main->settingsViewModel()->applicationContext().lock();
    ASSERT_TRUE(core);
    const std::filesystem::path folder = core->singleMediaFolder();
    // The folder of the covers inside the post's folder is on a share that has stopped answering: the look at what
    // stands in the way of the post's file never returns.
    const std::filesystem::path covers = corvane::dravelin::ApplicationContext::coverFolder(folder);
    support::StalledMount share(folder, covers.filename().string(), 1);
    share.holdStatus();
    const support::TimerLateness lateness;
    ASSERT_TRUE(share.returnsWhileLooksAreHeld([&] {
        // Each failure that the place may have caused, which asks the disk. The system lets one look at a name go
        // to the share at a time, and holds the others back itself.
        for (const Result result :
             {Result::DirectoryCreationError, Result::MediaDownloadingError, Result::UnexpectedError}) {
            ASSERT_TRUE(QMetaObject::invokeMethod(&singleStack(), "onLoadMediaInfo", Qt::DirectConnection,
                                                  Q_ARG(corvane::dravelin::SingleMediaReceivingResult, result),
                                                  Q_ARG(corvane::dravelin::MediaItemPtr, nullptr)));
            EXPECT_EQ(singleStack().state(), SingleMediaStack::ErrorState) << static_cast<int>(result);
            EXPECT_TRUE(support::waitUntil([&] { return share.heldLooks() > 0; }))
                << static_cast<int>(result) << ": the place was never looked at";
        }
    })) << "the window's thread waited for the share";
    EXPECT_LT(lateness.longest(), std::chrono::seconds(1));
}

} // namespace
