#include <Base/system/WinTaskbarController.h>

#include <algorithm>
#include <utility>

void WinTaskbarController::setProgressVisible(bool visible)
{
    if (std::exchange(m_progressVisible, visible) != visible)
        emit progressVisibleChanged();
}

void WinTaskbarController::setProgressPaused(bool paused)
{
    if (std::exchange(m_progressPaused, paused) != paused)
        emit progressPausedChanged();
}

void WinTaskbarController::setProgressValue(int value)
{
    value = std::clamp(value, indeterminate, 100);
    if (std::exchange(m_progressValue, value) != value)
        emit progressValueChanged();
}

void WinTaskbarController::setCanPause(bool canPause)
{
    if (std::exchange(m_canPause, canPause) != canPause)
        emit canPauseChanged();
}

void WinTaskbarController::setCanResume(bool canResume)
{
    if (std::exchange(m_canResume, canResume) != canResume)
        emit canResumeChanged();
}

void WinTaskbarController::setPauseIconSource(const QString& source)
{
    m_pauseIconSource = source;
    emit pauseIconSourceChanged();
}

void WinTaskbarController::setResumeIconSource(const QString& source)
{
    m_resumeIconSource = source;
    emit resumeIconSourceChanged();
}
