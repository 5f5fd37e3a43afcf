/*
 * Runs rendered clips through the watermark remover's queue and judges the files that come out
 * with ffmpeg and ffprobe. The fixture makes jobs whose targets lie in a temporary folder, and
 * either waits for one answer or gathers several under a mutex. The first tests compare picture,
 * sound and timing with clips that do and do not carry the mark. The later ones go through the
 * failure codes, the limit on parallel jobs, the stops, and a source whose reads stall; what they
 * share is that no half-made file may stay behind.
 */
#include <corvane/ffmpeg/VideoEncoder.h>
#include <corvane/watermark/WatermarkRemoverQueue.h>

#include <support/Files.h>
#include <support/Process.h>
#include <support/StalledMount.h>
#include <support/clips/Clips.h>

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace corvane::tiktokwatermarkremover;
using namespace support;
using Code = WatermarkRemovingCode;
using Path = std::filesystem::path;
using testing::ElementsAre;
using testing::IsEmpty;

/// The peak signal-to-noise ratio, in decibels, of one area of two videos as a player shows them.
double likeness(const Path& video, const Path& reference, Clip::Area area, const std::string& frames = "null")
{
    // Both videos pass through the same chain, so the same frames and the same area meet in the
    // comparison. `frames` is a filter of its own, and the default `null` lets every frame
    // through.
    const auto cut =
        str(boost::format("%1%,crop=%2%:%3%:%4%:%5%") % frames % area.width % area.height % area.x % area.y);
    Process ffmpeg({"ffmpeg", "-i", video, "-i", reference, "-an", "-filter_complex",
                    "[0]" + cut + "[a];[1]" + cut + "[b];[a][b]psnr", "-f", "null", "-"});
    EXPECT_EQ(ffmpeg.wait(), 0) << ffmpeg.errors();
    const std::string report = ffmpeg.errors();
    // The psnr filter logs its summary at the end, hence the search from the back.
    // `std::size("average")` is 8, as it counts the terminating null; that makes up for the colon,
    // and the number starts right there. Equal areas give `inf`, which `stod` reads as infinity.
    return std::stod(report.substr(report.rfind("average:") + std::size("average")));
}

// Returns bare values without section names, so two files can be compared as plain text. The MD5
// option matters only to a query for `data_hash`, where the hash stands for the bytes of a packet.
std::string probe(const Path& file, const std::string& stream, const std::string& entries)
{
    return run({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries, "-show_data_hash", "md5",
                "-of", "csv=p=0", file});
}

// The options stand between the source and the target, so ffmpeg applies them to the output. The
// target's name is the same in each call, which therefore relies on getting a folder of its own.
Path convert(const Path& source, const Command& options)
{
    const Path target = makeTemporaryFolder() / "converted.mp4";
    Command command{"ffmpeg", "-v", "error", "-i", source};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(target);
    run(command);
    return target;
}

/// Leaves a Unix socket at `path`, as a program that listens there would.
void bindSocket(const Path& path)
{
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    // `copy` writes no terminating null. The zeroed array and the limit of one byte less than its
    // size provide it, at the price of cutting a longer path.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding makes the socket's file, and closing the descriptor does not unlink it, so the file
    // is still there after the return.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(listener);
}

struct Remover : testing::Test
{
    WatermarkRemovingJob job(const Path& source, const std::string& name = "clean") const
    {
        return {source, output / (name + ".mp4"), output / (name + ".jpeg")};
    }

    WatermarkRemovingResult remove(const WatermarkRemovingJob& job, WatermarkRemoverMasks masks = bundledMasks())
    {
        WatermarkRemovingResult result;
        // The temporary queue lives until the end of the statement, so the wait ends before the
        // queue does. `result` is captured by reference and outlives both.
        WatermarkRemoverQueue(std::move(masks)).add(job, [&](const auto& answer) { result = answer; })->wait();
        return result;
    }

    std::shared_ptr<corvane::Controller> add(WatermarkRemoverQueue& queue, const Path& source, const std::string& name)
    {
        // Appending under the lock keeps the answers in the order in which they came, which the
        // tests compare. The callback holds `this`, so the fixture has to outlive every job that
        // is still to answer.
        return queue.add(job(source, name), [this, name](const auto& result) {
            const std::lock_guard lock(mutex);
            answers.emplace_back(name, result.code);
        });
    }

    // Has to stay above `cleaned`, which is built from it.
    const Path output = makeTemporaryFolder();
    const Path cleaned = output / "clean.mp4";
    // Guards `answers` while jobs can still answer. Tests that read the list without it do so only
    // after the queue has stopped.
    std::mutex mutex;
    std::vector<std::pair<std::string, Code>> answers;
};

struct RemoverBySize : Remover, testing::WithParamInterface<Clip>
{};

TEST_P(RemoverBySize, CleansBothSidesAndKeepsTheRest)
{
    const Clip clip = GetParam();
    const Path marked = clip.render();
    const Path original = Clip{clip.width, clip.height, clip.frames, false}.render();
    const std::string sourceBytes = readFile(marked);

    const auto result = remove(job(marked));
    ASSERT_EQ(result.code, Code::Succeeded);
    EXPECT_EQ(std::pair(result.width, result.height), std::pair(clip.width, clip.height));
    EXPECT_EQ(readFile(marked), sourceBytes);

    // The mark is on the left up to frame 14 and on the right from frame 15 on: `end_frame` names
    // the first frame that is dropped, `start_frame` the first that is kept. Judging all frames
    // would water down the gain with those in which the area was never marked.
    for (const auto& [area, frames] :
         {std::pair(clip.leftMark(), "trim=end_frame=15"), std::pair(clip.rightMark(), "trim=start_frame=15")}) {
        const double before = likeness(marked, original, area, frames);
        const double after = likeness(cleaned, original, area, frames);
        std::cout << "marked area: " << before << " dB before, " << after << " dB after\n";
        // A gain is asked for rather than a level, as the level depends on the clip: an area at 20
        // dB has to come out above 32 dB. 12 dB means about a sixteenth of the squared error.
        EXPECT_GT(after, before + 12);
    }

    using corvane::ffmpeg::VideoEncoder;
    // Encoding costs some quality everywhere, so the band without a mark is measured against a
    // plain re-encoding with the encoder's own settings, and may be at most half a decibel worse.
    const Path reencoded = convert(marked, {"-preset", VideoEncoder::preset, "-crf", VideoEncoder::rateFactor});
    // For a height of 640 the band covers the rows 280 to 439.
    const Clip::Area middle{0, clip.height * 7 / 16, clip.width, clip.height / 4};
    EXPECT_GT(likeness(cleaned, marked, middle), likeness(reencoded, marked, middle) - 0.5);

    EXPECT_EQ(probe(cleaned, "v", "stream=codec_name,nb_frames,duration"),
              probe(marked, "v", "stream=codec_name,nb_frames,duration"));
    EXPECT_EQ(probe(cleaned, "v", "frame=pts_time"), probe(marked, "v", "frame=pts_time"));
    // Equal times and hashes for every packet mean that the sound went through byte for byte,
    // without being encoded again.
    EXPECT_EQ(probe(cleaned, "a", "packet=pts_time,data_hash"), probe(marked, "a", "packet=pts_time,data_hash"));
    EXPECT_EQ(probe(output / "clean.jpeg", "v", "stream=codec_name,width,height"),
              str(boost::format("mjpeg,%1%,%2%\n") % clip.width % clip.height));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RemoverBySize, testing::Values(Clip{360, 640}, Clip{1280, 720}));

TEST_F(Remover, CleansAVideoThatIsStoredOnItsSide)
{
    const Clip clip;
    // The pixels are turned first, so that width and height swap in the file. The rotation tag
    // needs a second pass: with `-c copy` the stored picture stays as it is, and only what a
    // player is told about it changes.
    const Path lying = convert(clip.render(), {"-vf", "transpose=clock", "-crf", "14"});
    const Path marked = convert(lying, {"-c", "copy", "-metadata:s:v", "rotate=90"});
    const Path original = Clip{.marked = false}.render();

    const auto result = remove(job(marked));
    ASSERT_EQ(result.code, Code::Succeeded);
    // The size reported is that of the picture as shown, not as stored.
    EXPECT_EQ(std::pair(result.width, result.height), std::pair(clip.width, clip.height));
    EXPECT_GT(likeness(cleaned, original, clip.rightMark()), likeness(marked, original, clip.rightMark()) + 12);
    // The cover is a single picture, so the video is cut down to its first frame to match.
    EXPECT_GT(likeness(output / "clean.jpeg", original, {0, 0, clip.width, clip.height}, "trim=end_frame=1"), 25);
}

TEST_F(Remover, EachFailureHasItsCodeAndLeavesNoFile)
{
    const Path marked = Clip().render();
    const Path input = makeTemporaryFolder();
    const std::string bytes = readFile(marked);
    writeFile(input / "cut.mp4", bytes.substr(0, bytes.size() * 9 / 10));
    // Only the first kilobyte, where the container says what it is.
    writeFile(input / "head.mp4", bytes.substr(0, 1024));
    writeFile(input / "text.mp4", "no video");

    // Nothing but a file is read: the reader of a pipe would wait for a writer for ever, and a device may never end.
    run({"mkfifo", (input / "pipe.mp4").string()});
    bindSocket(input / "socket.mp4");
    std::filesystem::create_directory(input / "folder.mp4");
    for (const Path& unreadable : {input / "missing.mp4", input / "pipe.mp4", input / "socket.mp4",
                                   input / "folder.mp4", Path("/dev/zero"), Path("/dev/urandom")})
        EXPECT_EQ(remove(job(unreadable)).code, Code::FileOpeningError) << unreadable;
    EXPECT_EQ(remove(job(input / "text.mp4")).code, Code::NotAVideo);
    // A still picture reads as a video of one frame.
    const Path picture = input / "frame.png";
    run({"ffmpeg", "-v", "error", "-i", marked.string(), "-frames:v", "1", picture.string()});
    EXPECT_EQ(remove(job(picture)).code, Code::NotAVideo);
    EXPECT_EQ(remove(job(input / "cut.mp4")).code, Code::FileCutShort);
    EXPECT_EQ(remove(job(input / "head.mp4")).code, Code::FileCutShort);
    EXPECT_EQ(remove(job(convert(marked, {"-vn"}))).code, Code::NoVideoTrack);
    // 16 by 16 pixels still make a valid video, so this has to be told from a broken one.
    EXPECT_EQ(remove(job(convert(marked, {"-vf", "scale=16:16"}))).code, Code::VideoTooSmall);
    EXPECT_EQ(remove(job(Clip{.marked = false}.render())).code, Code::WatermarkNotFound);
    // Paints each frame plain black, mark included. It has to end like a clip that never had a
    // mark.
    EXPECT_EQ(remove(job(convert(marked, {"-vf", "geq=lum=16:cb=128:cr=128"}))).code, Code::WatermarkNotFound);
    EXPECT_EQ(remove(job(marked), {}).code, Code::InvalidMasks);
    // The folder `missing` does not exist below the output folder, and a job does not make it.
    EXPECT_EQ(remove(job(marked, "missing/clean")).code, Code::FileCreatingError);
    EXPECT_THAT(listFiles(output), IsEmpty());
    // What stands where a copy goes is no file of the removal's, and stays: a pipe there would hold its writer.
    for (const char* taken : {"taken.mp4", "taken.jpeg"}) {
        run({"mkfifo", (output / taken).string()});
        // One round blocks the video's place, the other only the cover's. In the second, the video
        // could be written and has to go again. The pipe itself does not show in `listFiles`, so
        // the list is empty while it stands there.
        EXPECT_EQ(remove(job(marked, "taken")).code, Code::FileCreatingError) << taken;
        EXPECT_EQ(std::filesystem::status(output / taken).type(), std::filesystem::file_type::fifo) << taken;
        EXPECT_THAT(listFiles(output), IsEmpty()) << taken;
        std::filesystem::remove(output / taken);
    }

    // Comes last, because the mount covers the output folder for the rest of the test. 16 KiB are
    // too few for the copy, so the write runs out of space midway; mounting needs the rights to do
    // so.
    run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", output});
    EXPECT_EQ(remove(job(marked)).code, Code::NotEnoughSpace);
    EXPECT_THAT(listFiles(output), IsEmpty());
}

TEST_F(Remover, RunsAsManyJobsAtOnceAsAllowed)
{
    const Path endless = Clip().renderLong();
    WatermarkRemoverQueue queue(bundledMasks(), 2);
    for (const char* name : {"first", "second", "third"})
        add(queue, endless, name);

    // Two files show that two jobs run side by side. The third job has none yet, as both places
    // are taken by clips too long to end by themselves.
    ASSERT_TRUE(waitUntil([&] { return listFiles(output).size() == 2; }));
    EXPECT_THAT(listFiles(output), ElementsAre("first.mp4", "second.mp4"));
    queue.stop();
    // The stop answers for all three jobs, also for the one that never began, and has done so when
    // it returns.
    EXPECT_THAT(answers, testing::SizeIs(3));
    EXPECT_THAT(listFiles(output), IsEmpty());
}

TEST_F(Remover, EveryStoppedJobAnswersOnce)
{
    const Path endless = Clip().renderLong();
    WatermarkRemoverQueue queue(bundledMasks(), 1);
    const auto running = add(queue, endless, "running");
    const auto waiting = add(queue, endless, "waiting");
    const auto next = add(queue, endless, "next");
    const auto abandoned = add(queue, endless, "abandoned");

    ASSERT_TRUE(waitUntil([&] { return !listFiles(output).empty(); }));
    EXPECT_THAT(listFiles(output), ElementsAre("running.mp4"));
    // The waiting job is stopped while the running one still holds the only place, so its answer
    // comes first. When the running job ends as well, the place has to go to `next`, past the job
    // already stopped.
    waiting->stopAndWait();
    running->stopAndWait();
    ASSERT_TRUE(waitUntil([&] { return listFiles(output) == std::vector<std::string>{"next.mp4"}; }));
    queue.stop();
    // This job was answered by the queue's stop, so stopping it once more must neither hang nor
    // answer again. A job added to a stopped queue is likewise answered as cancelled.
    abandoned->stopAndWait();
    add(queue, endless, "late")->stopAndWait();

    const auto cancelled = [](const char* name) { return std::pair<std::string, Code>(name, Code::Cancelled); };
    EXPECT_THAT(answers, ElementsAre(cancelled("waiting"), cancelled("running"), cancelled("next"),
                                     cancelled("abandoned"), cancelled("late")));
    EXPECT_THAT(listFiles(output), IsEmpty());
}

TEST_F(Remover, ASourceWhoseReadsNeverEndHoldsNeitherItsCancelNorTheStop)
{
    // Shared with the thread that stops it. The share goes first, failing the reads that are left, so that a queue
    // held by them ends the test instead of hanging it.
    const auto queue = std::make_shared<WatermarkRemoverQueue>(bundledMasks(), 1);
    const StalledMount share(makeTemporaryFolder() / "share", "stalled.mp4", 1024 * 1024);
    const auto answered = [&](std::size_t count) {
        const std::lock_guard lock(mutex);
        return answers.size() == count;
    };

    const auto cancelled = add(*queue, share.file(), "cancelled");
    ASSERT_TRUE(waitUntil([&] { return share.heldReads() == 1; }));
    cancelled->stop();
    ASSERT_TRUE(waitUntil([&] { return answered(1); })) << "the cancel waits for the read";

    add(*queue, share.file(), "stopped");
    // The count reaches 2 because the first read is still held. As the queue allows one job at a
    // time, this also shows that the cancelled job gave up its place without waiting for its read.
    ASSERT_TRUE(waitUntil([&] { return share.heldReads() == 2; }));
    // The thread is detached and can outlive a test that ends early, so it holds shares of the
    // queue and the flag instead of references to locals.
    const auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::thread([queue, stopped] {
        queue->stop();
        *stopped = true;
    }).detach();
    ASSERT_TRUE(waitUntil([&] { return stopped->load(); })) << "the stop waits for the read";

    const std::lock_guard lock(mutex);
    EXPECT_THAT(answers, ElementsAre(std::pair<std::string, Code>("cancelled", Code::Cancelled),
                                     std::pair<std::string, Code>("stopped", Code::Cancelled)));
    EXPECT_THAT(listFiles(output), IsEmpty());
}

} // namespace
