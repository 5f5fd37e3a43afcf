#include "MainFixture.h"

#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>
#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/StalledMount.h>
#include <support/clips/Clips.h>

namespace {

using namespace test;
using Dravelin::ViewModel::MediaStackWithoutWatermarks;

class WatermarkTest : public MainFixture
{
protected:
    MediaStackWithoutWatermarks& stack() { return *m_main->stackListViewModel()->stackWithoutWatermarkViewModel(); }

    void removeAndWait(const std::filesystem::path& video)
    {
        stack().deleteWatermark({QString::fromStdString(video.string())}, "test");
        ASSERT_TRUE(support::waitUntil([&] { return !stack().isRemoveInProgress(); }));
    }
};

TEST_F(WatermarkTest, eachVideoGetsACopyWithoutTheMarkThatBecomesTheCurrentOne)
{
    start();
    const QString first = QString::fromStdString(support::Clip().render().string());
    const QString second = QString::fromStdString(support::Clip{.frames = 20}.render().string());

    stack().deleteWatermark({first, second}, "test");
    EXPECT_TRUE(stack().isRemoveInProgress());
    ASSERT_TRUE(support::waitUntil([&] { return !stack().isRemoveInProgress(); }));

    EXPECT_EQ(stack().mediaCount(), 2);
    ASSERT_NE(stack().currentMediaItem(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(stack().currentMediaItem()->filePath()));
    EXPECT_NE(stack().currentMediaItem()->filePath(), first);
    // Made from a file on the disk, a copy that is gone is made again from its video, not downloaded.
    EXPECT_EQ(stack().currentMediaItem()->recovery(), Dravelin::ViewModel::MediaItem::RemoveWatermarkRecovery);
    EXPECT_THAT(titles(), testing::IsSupersetOf({"Removal Started", "2 watermarks successfully removed"}))
        << titles().join(" / ").toStdString();

    // The list forgets them; the files stay.
    const QString copy = stack().currentMediaItem()->filePath();
    stack().clear();
    EXPECT_EQ(stack().mediaCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

TEST_F(WatermarkTest, aCopyThatIsWrittenWhileTheOutputFolderLeavesMakesNothingAtItsOldPlace)
{
    start();
    const std::filesystem::path video = support::Clip{.frames = 300}.render();
    const std::filesystem::path library = outputFolder();
    const std::filesystem::path copies = library / "Videos without watermark";
    stack().deleteWatermark({QString::fromStdString(video.string())}, "test");
    // The copy is on its way under its part name.
    ASSERT_TRUE(support::waitUntil([&] { return !support::listFiles(copies).empty(); }));
    const std::filesystem::path moved = library.string() + " moved";
    std::filesystem::rename(library, moved);
    ASSERT_TRUE(support::waitUntil([&] { return !stack().isRemoveInProgress(); }));

    EXPECT_FALSE(std::filesystem::exists(library)) << "made again";
    const std::vector<std::string> kept = support::listFiles(moved / "Videos without watermark");
    EXPECT_THAT(kept, testing::Each(testing::Not(testing::HasSubstr(".part")))) << "a part file was left";
}

TEST_F(WatermarkTest, aFailureIsToldByItsCause)
{
    start();
    const std::filesystem::path input = support::makeTemporaryFolder();
    support::writeFile(input / "text.mp4", "no video");
    removeAndWait(input / "text.mp4");
    EXPECT_EQ(titles().value(0), "Failed to remove watermark");
    EXPECT_EQ(descriptions().value(0), "text.mp4: not a video");
    // Nothing was done: no notice before the failure shows the tick of one that was.
    EXPECT_THAT(types(), testing::Not(testing::Contains(Notification::NotificationType::Done)))
        << titles().join(" / ").toStdString();
    // The notice is rich text: a name from the service is escaped where it is put in.
    support::writeFile(input / "<img src=x><b>&amp;.mp4", "no video");
    removeAndWait(input / "<img src=x><b>&amp;.mp4");
    EXPECT_EQ(descriptions().value(0), "&lt;img src=x&gt;&lt;b&gt;&amp;amp;.mp4: not a video");

    // Each names its file, whose name is the same in each case here: the newest notice comes first.
    const struct
    {
        std::filesystem::path video;
        const char* cause;
    } faults[] = {
        {support::run(
             {"sh", "-c", "f=$(mktemp -d)/a.mp4; ffmpeg -loglevel error -f lavfi -i sine -t 1 $f; echo -n $f"}),
         "no video track"},
        {support::Clip{.width = 16, .height = 16}.render(), "too small to have a watermark"},
    };
    for (const auto& fault : faults) {
        removeAndWait(fault.video);
        EXPECT_EQ(descriptions().value(0),
                  QString::fromStdString(fault.video.filename().string()) + ": " + fault.cause);
    }

    const std::filesystem::path copies = outputFolder() / "Videos without watermark";
    std::filesystem::create_directories(copies);
    support::run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", copies.string()});
    removeAndWait(support::Clip().render());
    support::run({"umount", copies.string()});
    EXPECT_EQ(descriptions().value(0), "clip.mp4: Not enough free disk space.");

    // A folder of the copies that takes no file is named, with the cause, once the disk has told it.
    const QString named = QString::fromStdString(copies.string());
    const auto told = [&](const QString& description) {
        return support::waitUntil([&] { return descriptions().value(0) == description; });
    };
    {
        const support::Hold readOnly = support::readOnlyMount(copies);
        removeAndWait(support::Clip().render());
        EXPECT_TRUE(told("clip.mp4: No file can be saved in " + named + ": read-only file system."))
            << descriptions().value(0).toStdString();
    }
    std::filesystem::remove_all(copies);
    support::writeFile(copies, "a file");
    removeAndWait(support::Clip().render());
    EXPECT_TRUE(told("clip.mp4: " + named + " is a file, where the folder for the downloads should be."))
        << descriptions().value(0).toStdString();
    std::filesystem::remove(copies);

    EXPECT_EQ(stack().mediaCount(), 0);
    EXPECT_THAT(titles().filter("successfully removed"), testing::IsEmpty());
}

TEST_F(WatermarkTest, aVideoWhoseReadNeverEndsHoldsNeitherTheStopNorTheEndOfTheProgram)
{
    start();
    const support::StalledMount share(support::makeTemporaryFolder() / "share", "stalled.mp4", 1024 * 1024);
    const QString video = QString::fromStdString(share.file().string());
    stack().deleteWatermark({video}, "test");
    ASSERT_TRUE(support::waitUntil([&] { return share.heldReads() == 1; }));
    stack().stop();
    ASSERT_TRUE(support::waitUntil([&] { return !stack().isRemoveInProgress(); })) << "the stop waits for the read";
    EXPECT_THAT(titles().filter("Failed"), testing::IsEmpty());

    stack().deleteWatermark({video}, "test");
    ASSERT_TRUE(support::waitUntil([&] { return share.heldReads() == 2; }));
    const std::filesystem::path copies = outputFolder() / "Videos without watermark";
    m_main.reset();
    EXPECT_THAT(support::listFiles(copies), testing::IsEmpty());
}

TEST_F(WatermarkTest, nothingStartsWithoutAVideo)
{
    start();
    stack().deleteWatermark({}, "test");
    EXPECT_FALSE(stack().isRemoveInProgress());
}

} // namespace
