#include <Base/core/Application.h>

#include <Base/core/EndDeadline.h>
#include <Base/core/InstanceChannel.h>
#include <Base/core/LostDisplay.h>
#include <Base/core/SettingsWriter.h>
#include <Base/core/WindowsOnScreen.h>

#include <Base/log/Log.h>

#include <QApplicationStateChangeEvent>
#include <QFile>

namespace Base {
Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    new WindowsOnScreen(*this);
}

Application::~Application()
{
    // The end has begun by now at the latest, wherever the program's event loop ended.
    EndDeadline::begin();
    // Before the channel goes, so that a start that has waited for this end finds the settings kept for it.
    if (!SettingsWriter::finishAtEnd())
        Log::warning("Settings", "The disk did not store the last settings in time: the next start stores them");
    m_isSetUp = false;
    qInstallMessageHandler(nullptr);
    Log::shutdown();
}

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

QStringList Application::commandLineArguments(int argc)
{
    QStringList arguments;
    arguments.reserve(argc);

    QFile commandLine("/proc/self/cmdline");
    if (!commandLine.open(QIODevice::ReadOnly))
        return arguments;

    QByteArrayList words = commandLine.readAll().split('\0');
    words.removeLast(); // Every word ends with a NUL, the last one too.
    for (const QByteArray& word : words)
        arguments.append(QString::fromUtf8(word));
    return arguments;
}

void Application::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QString line =
        QString("%1 (%2:%3, %4)")
            .arg(text, QString(context.file), QString::number(context.line), QString(context.function));
    switch (type) {
    case QtDebugMsg:
        return Log::info("[From QtDebugMsg] " + line);
    case QtInfoMsg:
        return Log::info(line);
    case QtWarningMsg:
        Log::warning(line);
        // Qt warns of a broken display just before it ends the process.
        return LostDisplay::endIfLost();
    case QtCriticalMsg:
        return Log::error(line);
    case QtFatalMsg:
        Log::fatal(line);
        Log::shutdown(); // The log is written by another thread, which must get to finish.
        std::abort();
    }
}

void Application::initSingleInstance(const QString& key, bool installHandler)
{
    if (std::exchange(m_isSetUp, true))
        return;
    if (installHandler)
        qInstallMessageHandler(&messageHandler);

    m_channel = std::make_unique<InstanceChannel>(key);
    using Role = InstanceChannel::Role;
    m_isRunning = m_channel->role() == Role::Joined || m_channel->role() == Role::OwnerEnding;
    if (m_channel->role() == Role::Alone)
        Log::warning("Application", "Unable to create single instance");
    connect(m_channel.get(), &InstanceChannel::messageArrived, this, [this](const QString& message) {
        if (m_isSetUp)
            emit messageAvailable(message);
    });
    // The end may take a while, and a start meanwhile must not hand its arguments to a program that is going.
    connect(this, &QCoreApplication::aboutToQuit, m_channel.get(), &InstanceChannel::close);
}

bool Application::claimOnceOwnerEnds(std::chrono::milliseconds timeout)
{
    if (!m_channel || !m_channel->claimOnceOwnerEnds(timeout))
        return false;
    m_isRunning = false;
    // The settings read meanwhile may be older than what the owner's end kept for the next start.
    SettingsWriter::takeUpUnsaved();
    return true;
}

bool Application::sendMessage(const QString& message)
{
    return m_isRunning && m_channel->send(message);
}

bool Application::messageTaken()
{
    return m_isRunning && m_channel->taken();
}

bool Application::event(QEvent* event)
{
    const bool activated =
        event->type() == QEvent::ApplicationStateChange &&
        static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive;
    if (activated && std::exchange(m_wasActive, true))
        emit dockIconClicked();
    return QApplication::event(event);
}

} // namespace Base
