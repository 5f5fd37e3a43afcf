#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The progress and the Pause or Resume button that the views want on their window's taskbar entry: the singleton
/// "Taskbar" of corvane.base, which each window's engine makes for that window alone. Linux desktops share no such
/// thing, so it keeps the state for QML's bindings, shows none of it and never reports a click. GUI thread only.
class WinTaskbarController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Taskbar)
    QML_SINGLETON
    Q_PROPERTY(bool progressVisible READ progressVisible WRITE setProgressVisible NOTIFY progressVisibleChanged)
    Q_PROPERTY(bool progressPaused READ progressPaused WRITE setProgressPaused NOTIFY progressPausedChanged)
    Q_PROPERTY(int progressValue READ progressValue WRITE setProgressValue NOTIFY progressValueChanged)
    Q_PROPERTY(bool canPause READ canPause WRITE setCanPause NOTIFY canPauseChanged)
    Q_PROPERTY(bool canResume READ canResume WRITE setCanResume NOTIFY canResumeChanged)
    Q_PROPERTY(QString pauseIconSource READ pauseIconSource WRITE setPauseIconSource NOTIFY pauseIconSourceChanged)
    Q_PROPERTY(QString resumeIconSource READ resumeIconSource WRITE setResumeIconSource NOTIFY resumeIconSourceChanged)

public:
    static constexpr int indeterminate = -1;

    bool progressVisible() const { return m_progressVisible; }
    bool progressPaused() const { return m_progressPaused; }
    /// A percentage, or `indeterminate`.
    int progressValue() const { return m_progressValue; }
    bool canPause() const { return m_canPause; }
    bool canResume() const { return m_canResume; }
    QString pauseIconSource() const { return m_pauseIconSource; }
    QString resumeIconSource() const { return m_resumeIconSource; }

    Q_INVOKABLE void setProgressVisible(bool visible);
    Q_INVOKABLE void setProgressPaused(bool paused);
    Q_INVOKABLE void setProgressValue(int value);
    Q_INVOKABLE void setCanPause(bool canPause);
    Q_INVOKABLE void setCanResume(bool canResume);
    /// These two emit their signal even for the same source.
    Q_INVOKABLE void setPauseIconSource(const QString& source);
    Q_INVOKABLE void setResumeIconSource(const QString& source);

signals:
    void thumbPauseClicked();
    void thumbResumeClicked();
    void progressVisibleChanged();
    void progressPausedChanged();
    void progressValueChanged();
    void canPauseChanged();
    void canResumeChanged();
    void pauseIconSourceChanged();
    void resumeIconSourceChanged();

private:
    int m_progressValue = 0;
    bool m_progressVisible = false;
    bool m_progressPaused = false;
    bool m_canPause = false;
    bool m_canResume = false;
    QString m_pauseIconSource;
    QString m_resumeIconSource;
};
