#include <Multimedia/PlaySound.h>

#include <support/Files.h>
#include <support/Wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QString alert()
{
    return QCoreApplication::applicationDirPath() + "/Resources/audio/alert.mp3";
}

void playToTheEnd(const QString& path)
{
    Multimedia::playSound(path);
    ASSERT_TRUE(qApp->findChild<QThreadPool*>()->waitForDone(support::patience.count()));
}

void setDefaultDevice(const std::string& definition)
{
    support::writeFile(QDir::homePath().toStdString() + "/.asoundrc", "pcm.!default { " + definition + " }\n");
}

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

} // namespace
