#include "PlaySound.h"

#include "AudioOutput.h"

#include <corvane/ffmpeg/Sound.h>
#include <corvane/utils/Logger.h>

#include <QCoreApplication>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Multimedia {
namespace {

/// More alerts than this at one moment sound no different, and queued ones would ring on long after their cause.
constexpr int maxSoundsAtOnce = 4;
/// How long the end of the application waits for the sounds: an alert is shorter.
constexpr std::chrono::seconds endPatience{1};

/// The threads that play. They are not joined, so that one that a device holds never keeps the process alive.
class Players
{
public:
    /// Never destroyed, since a player may outlive the process's static objects.
    static Players& instance()
    {
        static auto* players = [] {
            qAddPostRoutine([] { waitForSounds(endPatience); });
            return new Players;
        }();
        return *players;
    }

    /// False, and nothing starts, while as many sounds play as may at once.
    bool tryStart(std::function<void()> play)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_playing == maxSoundsAtOnce)
                return false;
            ++m_playing;
        }
        std::thread([this, play = std::move(play)] {
            play();
            {
                const std::lock_guard lock(m_mutex);
                --m_playing;
            }
            m_ended.notify_all();
        }).detach();
        return true;
    }

    bool waitForAll(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, timeout, [this] { return m_playing == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_playing = 0;
};

void play(const std::string& path)
{
    try {
        AudioOutput output;
        output.play(corvane::ffmpeg::decodeSound(path, output.sampleRate(), output.channelCount()).samples);
    } catch (const std::exception& exception) {
        corvane::Logger("multimedia").warning("playSound: %1%: %2%", path, exception.what());
    }
}

} // namespace

void playSound(const QString& path)
{
    Players::instance().tryStart([path = path.toStdString()] { play(path); });
}

bool waitForSounds(std::chrono::milliseconds timeout)
{
    return Players::instance().waitForAll(timeout);
}

} // namespace Multimedia
