#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace Mvvm::Qml {

/// When it goes, it activates the window that had the focus when it was made.
class FocusKeeper
{
public:
    FocusKeeper() = default;
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

    ~FocusKeeper()
    {
        if (m_window)
            m_window->requestActivate();
    }

private:
    QPointer<QWindow> m_window = QGuiApplication::focusWindow();
};

} // namespace Mvvm::Qml
