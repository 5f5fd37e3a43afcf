/*
 * Takes videos through the downloader core as the program would: a removal writes a copy and a
 * cover into the library, lists an item and stores a row for it. The fixture can close the core
 * and start it again on the same folder, which lets a test query the database with the sqlite3
 * tool in between and then see what is loaded back. Removals answer through callbacks, which the
 * helpers turn into values to wait for. Success, failure, stop and shutdown are each checked
 * against files, list and rows alike.
 */
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/webengine/WebEngineView.h>

#include <support/Answer.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/clips/Clips.h>

#include <QFile>
#include <gmock/gmock.h>

namespace corvane::dravelin {
namespace {

using Path = std::filesystem::path;
using Result = WatermarkRemovingResult;
using support::listFiles;
using support::run;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

/// As the window's settings read them.
WatermarkRemoverMasks resourceMasks()
{
    const auto read = [](const char* name) {
        QFile file(QString(":/watermarkImages/") + name);
        // An `ASSERT` returns without a value, which a function with a result cannot do. With
        // `EXPECT`, a resource that does not open is reported and read as empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    return {read("template.png"), read("mask-left.png"), read("mask-right.png")};
}

// Both parts of one answer, kept together so that a test waits only once. After a cancel the item
// is null.
struct Removal
{
    Result result{};
    MediaItemPtr item;
};

/// The downloader core on an output folder that lives as long as the test, with the watermark that the program ships.
class LibraryCopy : public testing::Test
{
protected:
    LibraryCopy() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }
    ~LibraryCopy() override { shutDown(); }

    /// Starts the program anew on the same output folder, and loads the library.
    ApplicationContextLoadingResult start()
    {
        // The earlier core has to let go of the library before a new one opens it. On the first
        // start there is none, and the call closes nothing.
        shutDown();
        m_view = std::make_unique<webengine::WebEngineView>();
        m_context =
            ApplicationContext::create({m_output, "", ApplicationContextSettings::noWaits}, *m_view, resourceMasks());
        support::Answer<ApplicationContextLoadingResult> loaded;
        m_context->load(loaded);
        // The load answers through a callback; waiting here means that a test begins with the
        // library loaded.
        return loaded.get();
    }

    void shutDown()
    {
        // The context was given a reference to the view, so it is shut down and released before
        // the view goes.
        if (m_context)
            m_context->shutdown();
        m_context.reset();
        m_view.reset();
        // Releasing the context is not taken as proof that the database is closed. The wait makes
        // sure of it, so that sqlite3 or the next start finds a closed file.
        EXPECT_TRUE(corvane::dravelin::ApplicationContext::waitForClosedLibraries(support::patience));
    }

    // Does not wait, so a test can stop the removal or shut the core down midway. Copies of an
    // answer share one result: the caller keeps its own and waits on that.
    std::shared_ptr<Controller> startRemoval(const Path& video, support::Answer<Removal> answer)
    {
        return m_context->removeWatermark(video, answer);
    }

    Removal remove(const Path& video)
    {
        support::Answer<Removal> answer;
        startRemoval(video, answer);
        return answer.get();
    }

    static std::string streams(const Path& video)
    {
        return run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,nb_frames", "-of", "csv=p=0", video});
    }

    // Looks only for a file in the folder of the copies, so it tells of a running removal only if
    // the folder was empty before.
    bool isWriting() const { return !listFiles(m_copies).empty(); }

    // Opens the database from a second process. The tests call it after `shutDown`, when the core
    // has closed the file.
    std::string sql(const std::string& statement) const
    {
        return run({"sqlite3", m_output / "data.sqlite", statement});
    }

    // Has to stay above `m_copies`, which is built from it.
    const Path m_output = support::makeTemporaryFolder() / "Library";
    const Path m_copies = m_output / "Videos without watermark";
    std::unique_ptr<webengine::WebEngineView> m_view;
    std::shared_ptr<ApplicationContext> m_context;
};

TEST_F(LibraryCopy, TheCopyAndItsCoverAreListedStoredAndKeepTheSourceName)
{
    const Path source = support::makeTemporaryFolder() / "My clip.mp4";
    std::filesystem::rename(support::Clip().render(), source);
    const std::string sourceBytes = support::readFile(source);

    const Removal first = remove(source);
    ASSERT_EQ(first.result, Result::Succeeded);
    EXPECT_EQ(first.item->sourceType(), MediaSourceType::WithoutWatermark);
    EXPECT_EQ(first.item->mediaType(), MediaType::Video);
    EXPECT_EQ(first.item->width(), 360);
    EXPECT_EQ(first.item->height(), 640);
    EXPECT_EQ(first.item->filePath(), m_copies / "My clip.mp4");
    EXPECT_EQ(first.item->coverFilePath(), m_copies / "cover" / "My clip.jpeg");
    EXPECT_EQ(streams(first.item->filePath()), streams(source));

    // A second copy of the same video replaces nothing.
    const Removal second = remove(source);
    ASSERT_EQ(second.result, Result::Succeeded);
    EXPECT_EQ(second.item->filePath(), m_copies / "My clip (1).mp4");
    EXPECT_THAT(m_context->mediaWithoutWatermark(), ElementsAre(first.item, second.item));
    // The list is sorted by bytes, and a space comes before a dot, hence "My clip (1).mp4" before
    // "My clip.mp4".
    EXPECT_THAT(listFiles(m_copies),
                ElementsAre("My clip (1).mp4", "My clip.mp4", "cover/My clip (1).jpeg", "cover/My clip.jpeg"));
    EXPECT_EQ(support::readFile(source), sourceBytes);

    shutDown();
    // The 2 and the 4 are the stored forms of the video type and of the source without a
    // watermark; libraries on disk hold these numbers, so renumbering would misread them. The last
    // column is 1 if the date lies within ten minutes of now, in seconds since 1970: the copy
    // carries the time of its making.
    EXPECT_EQ(sql("SELECT mediaType, sourceType, width, height, abs(recordingDate - strftime('%s')) < 600 "
                  "FROM StorableMediaItems"),
              "2|4|360|640|1\n2|4|360|640|1\n");
    // Paths are stored relative to the output folder, with a leading slash.
    EXPECT_EQ(sql("SELECT relativePath, coverRelativePath FROM StorableMediaItems ORDER BY relativePath"),
              "/Videos without watermark/My clip (1).mp4|/Videos without watermark/cover/My clip (1).jpeg\n"
              "/Videos without watermark/My clip.mp4|/Videos without watermark/cover/My clip.jpeg\n");
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    std::vector<std::string> listed;
    for (const MediaItemPtr& item : m_context->mediaWithoutWatermark())
        listed.push_back(item->filePath());
    EXPECT_THAT(listed, UnorderedElementsAre(m_copies / "My clip.mp4", m_copies / "My clip (1).mp4"));

    // Forgetting the copies deletes no file.
    m_context->removeAllMediaWithoutWatermark();
    EXPECT_THAT(m_context->mediaWithoutWatermark(), IsEmpty());
    shutDown();
    EXPECT_EQ(sql("SELECT count(*) FROM StorableMediaItems"), "0\n");
    // Two videos and two covers are still there.
    EXPECT_THAT(listFiles(m_copies), SizeIs(4));
}

TEST_F(LibraryCopy, TheCopyOfAnotherContainerIsNamedAsTheMp4FileItIs)
{
    const Path source = support::makeTemporaryFolder() / "Holiday.mkv";
    // Puts the same streams into another container without encoding them, so only the wrapping
    // differs from the clips of the other tests.
    run({"ffmpeg", "-v", "error", "-i", support::Clip().render(), "-c", "copy", source});

    const Removal removal = remove(source);
    ASSERT_EQ(removal.result, Result::Succeeded);
    EXPECT_EQ(removal.item->filePath(), m_copies / "Holiday.mp4");
    // ffprobe names a whole family of formats for such a file, mp4 among them, so the test looks
    // for the part. A Matroska file would not have it.
    EXPECT_THAT(run({"ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of", "csv=p=0",
                     removal.item->filePath()}),
                testing::HasSubstr("mp4"));
}

TEST_F(LibraryCopy, FailuresAndStopsLeaveNoFileAndNoItem)
{
    const Path input = support::makeTemporaryFolder();
    support::writeFile(input / "text.mp4", "no video");
    EXPECT_EQ(remove(input / "text.mp4").result, Result::NotAVideo);
    // The core reports a clip without a mark under its general removal error, where the queue has
    // a code of its own for it.
    EXPECT_EQ(remove(support::Clip{.marked = false}.render()).result, Result::WatermarkRemovingError);

    const Path endless = support::Clip().renderLong();
    support::Answer<Removal> stopped;
    const auto controller = startRemoval(endless, stopped);
    // Without this wait the stop could come before the removal has begun, and would not show that
    // a half-written file is cleared away.
    ASSERT_TRUE(support::waitUntil([&] { return isWriting(); }));
    controller->stop();
    EXPECT_EQ(stopped.get().result, Result::Cancelled);
    EXPECT_EQ(stopped.get().item, nullptr);

    // The folder exists by now, made by the removal before, so it can be mounted over. It is
    // unmounted right after, so that the next removal and the last listing see the real folder.
    run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", m_copies});
    EXPECT_EQ(remove(support::Clip().render()).result, Result::NotEnoughFreeDiskSpace);
    run({"umount", m_copies});

    support::Answer<Removal> shutOut;
    startRemoval(endless, shutOut);
    ASSERT_TRUE(support::waitUntil([&] { return isWriting(); }));
    // An item is listed only once its copy is complete, not while it is being written.
    EXPECT_THAT(m_context->mediaWithoutWatermark(), IsEmpty());
    // Shutting down has to cancel the running removal and still deliver its answer.
    shutDown();
    EXPECT_EQ(shutOut.get().result, Result::Cancelled);

    EXPECT_THAT(listFiles(m_copies), IsEmpty());
    EXPECT_EQ(sql("SELECT count(*) FROM StorableMediaItems"), "0\n");
}

TEST_F(LibraryCopy, AFolderThatCannotBeMadeGivesItsCode)
{
    // A file with the folder's name keeps the folder from being made, and has to survive the
    // attempt.
    support::writeFile(m_copies, "in the way");
    EXPECT_EQ(remove(support::Clip().render()).result, Result::DirectoryCreationError);
    EXPECT_EQ(support::readFile(m_copies), "in the way");

    // The covers' folder, a link to a folder outside the library: nothing is made there, not even for a while.
    std::filesystem::remove(m_copies);
    const Path elsewhere = support::makeTemporaryFolder();
    std::filesystem::create_directories(m_copies);
    std::filesystem::create_directory_symlink(elsewhere, m_copies / "cover");
    // Making or deleting a file changes the modification time of its folder. An equal time
    // therefore rules out even a file that was removed again at once, which the empty listing
    // alone would not.
    const auto untouched = std::filesystem::last_write_time(elsewhere);
    EXPECT_EQ(remove(support::Clip().render()).result, Result::DirectoryCreationError);
    EXPECT_EQ(std::filesystem::last_write_time(elsewhere), untouched) << "a file was made through the link";
    EXPECT_THAT(listFiles(elsewhere), IsEmpty());
}

} // namespace
} // namespace corvane::dravelin
