#pragma once

#include <QObject>

namespace Mvvm::Qml {

/// Keeps the program from holding that none of its windows has the keyboard while the display holds it in one of
/// them.
///
/// Qt counts a window as having the keyboard as soon as it has asked the window manager for it, before the manager
/// has given it; and when a window that it counts so goes, Qt takes the keyboard from the program a moment later unless
/// the display tells it that another of its windows got it. A dialog that closes before the window manager came to it,
/// as one closed at once on a busy machine, leaves the keyboard where it was, with the window that had it, and no event
/// comes to tell Qt so: that window would look inactive and pass no key to its controls until the user went to another
/// program and back. So whenever Qt holds that no window of the program has the keyboard, the display is asked which
/// window has it, and a window of the program that does asks for it again. Where the display is not X11, it does
/// nothing. Made by the dialog host; GUI thread only.
class KeyboardWatch : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardWatch(QObject* parent = nullptr);

private:
    void reclaim();
};

} // namespace Mvvm::Qml
