#pragma once

#include <QApplication>
#include <QStringList>

#include <chrono>
#include <memory>

namespace Base {

class InstanceChannel;

/// The application object, with the channel through which a second start of the program hands a message to
/// the instance that is already running. It keeps every window of widgets on its screen (`WindowsOnScreen`).
/// GUI thread only.
///
/// Destroying it shuts the log down and deletes the process-wide singletons.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    /// Null if there is no application object or it is of another class.
    static Application* instance();

    /// The command line of the process, the program first. Works before the application object exists.
    static QStringList commandLineArguments(int argc);

    /// Writes Qt's own messages to the log.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    /// Claims the current user's channel named `key` (an `InstanceChannel`), or joins it if another instance owns
    /// it, and installs `messageHandler` if asked to. Only the first call counts. A channel that another user made,
    /// or that another user can reach, is left alone with a line in the log: this start then runs on its own.
    void initSingleInstance(const QString& key, bool installHandler);

    /// True if another instance owns the channel.
    bool isRunning() const { return m_isRunning; }

    /// Hands `message`, cut to about 1 KiB, to the owner, and waits a little for the owner to take it. False unless
    /// `isRunning()`, or where the owner is on its way out and will never read it: then `claimOnceOwnerEnds` lets this
    /// start go on as the one that runs.
    bool sendMessage(const QString& message);
    /// Whether the owner has read the message last left for it.
    bool messageTaken();

    /// Waits for an owner that is on its way out to end, up to `timeout`, and claims the channel. True if this
    /// process owns it now.
    bool claimOnceOwnerEnds(std::chrono::milliseconds timeout = std::chrono::seconds(30));

signals:
    /// Another start sent `message`.
    void messageAvailable(QString message);
    /// The application became active, not for the first time.
    void dockIconClicked();

protected:
    bool event(QEvent* event) override;

private:
    bool m_isSetUp = false;
    bool m_isRunning = false;
    bool m_wasActive = false;
    std::unique_ptr<InstanceChannel> m_channel;
};

} // namespace Base
