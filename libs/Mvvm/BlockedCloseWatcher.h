#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace Mvvm::Qml {

/// Hands the window manager's request to close the main window over to it while a modal window stands in front, such
/// as a message or the sign-in window. Qt drops the close of a window that a modal one blocks, so a click on the main
/// window's close button did nothing; the main window now closes as with nothing in front, and so ends the program as
/// Quit does, its modal windows with it. It watches the X server's messages, and nothing where there is none. GUI
/// thread only.
class BlockedCloseWatcher : public QAbstractNativeEventFilter
{
public:
    BlockedCloseWatcher();
    ~BlockedCloseWatcher() override;
    BlockedCloseWatcher(const BlockedCloseWatcher&) = delete;
    BlockedCloseWatcher& operator=(const BlockedCloseWatcher&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    /// The X server's names of the window manager's request, none until known.
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace Mvvm::Qml
