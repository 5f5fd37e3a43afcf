#include "ReceiverFixture.h"

#include <corvane/http/download/DownloadManager.h>

#include <support/Files.h>

namespace corvane::tiktokreceiver {
namespace {

using downloader::DownloadResult;

class SinglePost : public ReceiverFixture
{
protected:
    SinglePost() { start(); }

    /// Downloads through a context that knows no cookies, so that the element must bring all that the host demands.
    std::string download(const Publication& publication, DownloadEntityType type, std::size_t index = 0)
    {
        auto context = m_context->getHttpContext();
        context.setSessionEmulator(nullptr);
        downloader::DownloadManager manager(context);

        const auto path = support::makeTemporaryFolder() / "file";
        Answer<DownloadResult> result;
        manager.download(publication.createDownloadElement(type, path, index, result));
        EXPECT_EQ(result.get(), DownloadResult::Success);
        return support::readFile(path);
    }

    const site::Post m_post = m_alice.posts.front();
};

TEST_F(SinglePost, AVideoIsSavedByteForByteFromEitherKindOfLink)
{
    for (const std::string& link : {m_post.shortLink(), m_post.link()}) {
        const auto [error, video] = fetch(link);
        ASSERT_FALSE(error) << link << ": " << error.message();

        EXPECT_EQ(video.type(), PublicationType::Video);
        EXPECT_EQ(video.id(), m_post.id);
        EXPECT_EQ(video.authorName(), "alice");
        EXPECT_EQ(video.createTime(), m_post.createTime);
        EXPECT_EQ(video.width(0), 720);
        EXPECT_EQ(video.height(0), 1280);
        EXPECT_TRUE(download(video, DownloadEntityType::Original) == site::videoBytes(m_post));
        EXPECT_TRUE(download(video, DownloadEntityType::Cover) == site::pictureBytes(m_post.coverPath()));
    }
}

TEST_F(SinglePost, APhotoPostHasAnEntryForEachImage)
{
    m_site.change([](site::World& world) { world.accounts[0].posts[0].photoCount = 2; });
    const Publication photos = fetch(m_post.link()).publication;

    EXPECT_EQ(photos.type(), PublicationType::Photo);
    ASSERT_EQ(photos.mediaCount(), 2u);
    EXPECT_TRUE(download(photos, DownloadEntityType::Original, 1) == site::pictureBytes(m_post.photoPath(1)));
}

TEST_F(SinglePost, OnlyTheLogInWallAndAMissingPostGetTheReceiversOwnCodes)
{
    // The service's 404 for a post that it does not have; any other failing status is only an HTTP error.
    EXPECT_EQ(fetch(m_post.link() + "0").error, Error::PostNotFound);
    replaceAnswers("/video/", {.status = 500, .body = "broken"});
    EXPECT_EQ(fetch(m_post.link()).error, tiktokhttpreceiver::Error::HttpErrorReceived);
    replaceAnswers("/video/", site::loginWallPage());
    EXPECT_EQ(fetch(m_post.link()).error, Error::LoginRequired);
}

TEST_F(SinglePost, TheCoreMayEndInsideItsOwnCallback)
{
    std::promise<void> released;
    Answer<downloader::DownloadElement> element;
    m_core->getSinglePublication(m_post.link(), [&, element](std::error_code, const Publication& publication) {
        released.get_future().wait();
        m_core.reset();
        element(publication.createDownloadElement(DownloadEntityType::Original, "path", 0, [](DownloadResult) {}));
    });
    released.set_value();

    EXPECT_EQ(element.get().url, "");
    EXPECT_FALSE(element.get().onResult);
}

} // namespace
} // namespace corvane::tiktokreceiver
