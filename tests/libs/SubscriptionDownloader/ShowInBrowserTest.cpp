#include <SubscriptionDownloader/stacks/MediaItem.h>

#include <support/feedback/Browser.h>
#include <support/qt/Printers.h>

namespace {

/// A post whose page at the service is `url`, as the network gave it.
class Post : public SubscriptionDownloader::ViewModel::MediaItem
{
public:
    explicit Post(QString url) : m_url(std::move(url)) {}

    QString caption() const override { return {}; }
    QString thumbnail() const override { return {}; }
    QString filePath() const override { return {}; }
    qlonglong width() const override { return 0; }
    qlonglong height() const override { return 0; }
    bool unwatched() const override { return false; }
    void setUnwatched(bool) override {}
    QString url() const override { return m_url; }
    QString author() const override { return {}; }
    bool image() const override { return false; }

private:
    const QString m_url;
};

TEST(ShowInBrowser, OpensAPostsPageOnlyOverHttps)
{
    const support::Browser browser({"http", "https", "file", "smb", "ftp"});
    for (const char* page :
         {"http://www.tiktok.com/@ana/video/1", "file:///etc/passwd", "smb://host/share", "ftp://host/file", "/bin/sh"})
        Post(page).showInBrowser();
    EXPECT_THAT(browser.opened(), testing::IsEmpty());
    Post("https://www.tiktok.com/@ana/video/1").showInBrowser();
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://www.tiktok.com/@ana/video/1"));
}

} // namespace
