#include "PlaySound.h"

#include "AudioOutput.h"

#include <corvane/ffmpeg/Sound.h>
#include <corvane/utils/Logger.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace Multimedia {
namespace {

/// More alerts than this at one moment sound no different, and queued ones would ring on long after their cause.
constexpr int maxSoundsAtOnce = 4;

QThreadPool& players()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(maxSoundsAtOnce);
    }
    return *pool;
}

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
    players().tryStart([path = path.toStdString()] { play(path); });
}

} // namespace Multimedia
