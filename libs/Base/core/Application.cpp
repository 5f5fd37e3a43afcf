#include <Base/core/Application.h>

#include <Base/core/EndDeadline.h>
#include <Base/core/LostDisplay.h>
#include <Base/core/SettingsWriter.h>
#include <Base/core/WindowsOnScreen.h>

#include <Base/log/Log.h>

#include <QApplicationStateChangeEvent>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTimer>

#include <cstring>
#include <sys/shm.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Base {
namespace {

using namespace std::chrono_literals;

// The channel is a state byte followed by a NUL-terminated UTF-8 text.
constexpr int channelSize = 1024;
constexpr char channelEmpty = '0';
constexpr char channelFull = '1';
/// The owner is on its way out, having taken every message.
constexpr char channelEnding = '2';
/// The owner is on its way out and left the last message unread.
constexpr char channelEndingUnread = '3';

bool isEnding(char state)
{
    return state == channelEnding || state == channelEndingUnread;
}

constexpr auto pollInterval = 1s;
constexpr auto claimTimeout = 5s;
/// The owner reads the channel once a poll interval, and then some while its thread is busy.
constexpr auto takeTimeout = 3 * pollInterval;
/// How often a start looks whether the owner has taken its message, or has ended.
constexpr auto lookInterval = 50ms;

/// Calls `access` with the block's bytes while it is locked. False if it cannot be locked.
template <typename Access>
bool accessLocked(QSharedMemory& memory, Access access)
{
    if (!memory.isAttached() || !memory.lock())
        return false;
    access(std::span(static_cast<char*>(memory.data()), memory.size()));
    memory.unlock();
    return true;
}

} // namespace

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

    // Shared memory is named machine-wide, and each user runs an instance of their own.
    const QString userKey = key + '-' + QString::number(getuid());
    m_channel.setKey(userKey);

    // Starts take turns, or one could clear away as an orphan the block that another is just creating.
    QLockFile turn(QDir::temp().filePath(userKey + ".lock"));
    turn.tryLock(claimTimeout);

    m_isRunning = joinChannel();
    if (!m_isRunning && createChannel())
        return;
    if (!m_isRunning)
        m_isRunning = m_channel.error() == QSharedMemory::AlreadyExists && m_channel.attach();
    if (!m_isRunning)
        qDebug("Unable to create single instance.");
    else if (!isOwnChannel())
        refuseChannel();
}

bool Application::isOwnChannel() const
{
    // The block's name is derived from a path in the temporary folder and from the user id, both of which another
    // user of the machine can know: whoever made the block first would read this user's arguments.
    const key_t key = ::ftok(QFile::encodeName(m_channel.nativeKey()).constData(), 'Q');
    const int block = key == -1 ? -1 : ::shmget(key, 0, 0);
    struct shmid_ds status = {};
    if (block == -1 || ::shmctl(block, IPC_STAT, &status) != 0)
        return false;
    constexpr mode_t groupAndOthers = S_IRWXG | S_IRWXO;
    const uid_t user = ::geteuid();
    return status.shm_perm.uid == user && status.shm_perm.cuid == user && (status.shm_perm.mode & groupAndOthers) == 0;
}

void Application::refuseChannel()
{
    Log::warning("Application", QString("Refused the channel to a running copy, %1: another user made it or can "
                                        "reach it. This start runs on its own")
                                    .arg(m_channel.nativeKey()));
    m_channel.detach();
    m_isRunning = false;
}

bool Application::joinChannel()
{
    // The block of a killed instance stays in the system until somebody is the last to detach from it.
    if (m_channel.attach())
        m_channel.detach();
    return m_channel.attach();
}

bool Application::createChannel()
{
    if (!m_channel.create(channelSize))
        return false;
    accessLocked(m_channel, [](std::span<char> block) { block[0] = channelEmpty; });

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Application::checkForMessage);
    timer->start(pollInterval);
    // The end may take a while, and a start meanwhile must not hand its arguments to a program that is going.
    connect(this, &QCoreApplication::aboutToQuit, this, &Application::markEnding);
    return true;
}

void Application::markEnding()
{
    // A message not yet taken is left to its sender, which sees the mark and goes on as the one that runs.
    accessLocked(m_channel, [](std::span<char> block) {
        block[0] = block[0] == channelFull ? channelEndingUnread : channelEnding;
    });
}

char Application::channelState()
{
    char state = channelEnding;
    if (!accessLocked(m_channel, [&](std::span<char> block) { state = block[0]; }))
        return channelEnding;
    return state;
}

bool Application::claimOnceOwnerEnds(std::chrono::milliseconds timeout)
{
    const QString userKey = m_channel.key();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            QLockFile turn(QDir::temp().filePath(userKey + ".lock"));
            turn.tryLock(claimTimeout);
            // The block goes once the owner and this start have both let go of it.
            m_channel.detach();
            if (!m_channel.attach()) {
                m_isRunning = !createChannel();
                // The settings read meanwhile may be older than what the owner's end kept for the next start.
                if (!m_isRunning)
                    SettingsWriter::takeUpUnsaved();
                return !m_isRunning;
            }
        }
        if (!isEnding(channelState()))
            return false; // Another start has claimed it meanwhile.
        std::this_thread::sleep_for(lookInterval);
    }
    return false;
}

bool Application::sendMessage(const QString& message)
{
    const QByteArray bytes = channelFull + message.toUtf8() + '\0';
    bool ending = false;
    const bool left =
        m_isRunning && accessLocked(m_channel, [&](std::span<char> block) {
            ending = block[0] == channelEnding;
            if (!ending)
                std::memcpy(block.data(), bytes.data(), std::min<std::size_t>(bytes.size(), block.size()));
        });
    if (!left || ending)
        return false;
    // An owner that is just starting to end may mark the channel over the message, which it never reads then.
    const auto deadline = std::chrono::steady_clock::now() + takeTimeout;
    for (char state; (state = channelState()) == channelFull && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(lookInterval);
    return channelState() != channelEndingUnread;
}

bool Application::messageTaken()
{
    bool taken = false;
    accessLocked(m_channel, [&](std::span<char> block) { taken = block[0] == channelEmpty; });
    return m_isRunning && taken;
}

void Application::checkForMessage()
{
    if (!m_isSetUp)
        return;
    if (const auto message = takeMessage())
        emit messageAvailable(*message);
}

std::optional<QString> Application::takeMessage()
{
    std::optional<QString> message;
    accessLocked(m_channel, [&](std::span<char> block) {
        if (block[0] != channelFull)
            return;
        block[0] = channelEmpty;
        const auto text = block.subspan(1);
        message = QString::fromUtf8(text.data(), qstrnlen(text.data(), text.size()));
    });
    return message;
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
