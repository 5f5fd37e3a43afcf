/*
 * Plays sounds through ALSA devices that the tests define in the home folder's .asoundrc, so no
 * sound card is needed. A recording device writes the samples to a file for checking, and a device
 * fed into an unread pipe stands for hardware that hangs. That last case runs in a child process,
 * as it is the process's end that is timed.
 */
#include <Multimedia/PlaySound.h>

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString alert()
{
    return QCoreApplication::applicationDirPath() + "/Resources/audio/alert.mp3";
}

void playToTheEnd(const QString& path)
{
    Multimedia::playSound(path);
    ASSERT_TRUE(Multimedia::waitForSounds(support::patience));
}

void setDefaultDevice(const std::string& definition)
{
    support::writeFile(QDir::homePath().toStdString() + "/.asoundrc", "pcm.!default { " + definition + " }\n");
}

// The null slave discards the samples, while the file plugin writes them raw to the recording.
std::string recordInto(const std::string& recording)
{
    setDefaultDevice("type file; slave.pcm null; format raw; file \"" + recording + "\"");
    return recording;
}

TEST(PlaySound, TheAlertReachesTheDevice)
{
    const auto recording = recordInto(support::makeTemporaryFolder() / "heard");
    playToTheEnd(alert());

    const std::string heard = support::readFile(recording);
    constexpr std::size_t halfASecond = 44100 * 2;
    // Zero bytes are left out so that silence can't pass. The bound is 88200 bytes: half a second
    // is 22050 frames of two 16-bit channels, 4 bytes each.
    EXPECT_GT(heard.size() - std::ranges::count(heard, '\0'), halfASecond);
}

TEST(PlaySound, AFileThatIsNoSoundIsHarmless)
{
    const auto folder = support::makeTemporaryFolder();
    const auto recording = recordInto(folder / "heard");
    support::writeFile(folder / "text.mp3", "no sound");
    playToTheEnd(QString::fromStdString(folder / "text.mp3"));
    playToTheEnd("/missing.mp3");
    EXPECT_EQ(support::readFile(recording), "");
}

TEST(PlaySound, NoDeviceIsHarmless)
{
    setDefaultDevice("type hw; card 31");
    playToTheEnd(alert());
}

constexpr char quittingLine[] = "quitting at ";

std::chrono::milliseconds monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

/// Run by `PlaySound.ADeviceThatTakesNoSamplesKeepsNoProcessAlive` in a process of its own.
TEST(SilentDeviceChild, PlaysIntoADeviceThatTakesNoSamples)
{
    // A device whose every sample goes into a pipe that nobody reads: once the pipe is full, writing waits for good.
    const std::string pipe = support::makeTemporaryFolder() / "device";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reader is opened first and without blocking: a FIFO without a reader refuses the
    // non-blocking open for writing below. It must stay open but unread.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    setDefaultDevice("type file; slave.pcm null; format raw; file \"" + pipe + "\"");

    Multimedia::playSound(alert());
    // The pipe is full once it takes no write that it would not have to split, and the player's writes are larger.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(support::waitUntil([&] {
        pollfd room{.fd = writer, .events = POLLOUT, .revents = 0};
        // With a timeout of 0, poll() answers at once, and 0 means that the pipe has no room.
        return poll(&room, 1, 0) == 0;
    }));
    EXPECT_FALSE(Multimedia::waitForSounds(std::chrono::milliseconds(0)));
    std::cout << quittingLine << monotonicNow().count() << std::endl;
}

TEST(PlaySound, ADeviceThatTakesNoSamplesKeepsNoProcessAlive)
{
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    support::Process child({program, "--gtest_filter=SilentDeviceChild.*"});
    ASSERT_EQ(child.wait(), 0) << child.output() << child.errors();
    // Comparable with the child's time, as the steady clock on Linux is shared by the processes of
    // a machine.
    const std::chrono::milliseconds ended = monotonicNow();
    const std::string output = child.output();
    const size_t quitting = output.rfind(quittingLine);
    ASSERT_NE(quitting, std::string::npos) << output;
    // The sizeof counts the closing null, hence the - 1: 12 characters are skipped and the number
    // starts right after.
    const std::chrono::milliseconds quitAt{std::stoll(output.substr(quitting + sizeof quittingLine - 1))};
    EXPECT_LT(ended - quitAt, std::chrono::seconds(2));
}

} // namespace
