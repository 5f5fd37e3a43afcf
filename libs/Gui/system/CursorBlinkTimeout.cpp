#include <Gui/system/CursorBlinkTimeout.h>

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace Gui {
namespace {

/// What the user does to a window or to what it holds, and a field that takes the keyboard, as the desktop counts
/// them. A move of the mouse or of its wheel is none: it puts nothing into a field.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}

} // namespace

CursorBlinkTimeout::CursorBlinkTimeout(std::chrono::milliseconds timeout)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeout);
    connect(&m_timer, &QTimer::timeout, this, &CursorBlinkTimeout::stop);
    // Seen by the application, whichever window or field the input goes to.
    qApp->installEventFilter(this);
    m_timer.start();
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    resume();
}

bool CursorBlinkTimeout::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type())) {
        resume();
        m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}

void CursorBlinkTimeout::stop()
{
    if (m_flashTime)
        return;
    QStyleHints& hints = *QGuiApplication::styleHints();
    m_flashTime = hints.cursorFlashTime();
    // A time below two is no blinking: every field, that with the keyboard too, shows its cursor steady.
    hints.setCursorFlashTime(0);
}

void CursorBlinkTimeout::resume()
{
    if (!m_flashTime)
        return;
    QGuiApplication::styleHints()->setCursorFlashTime(*m_flashTime);
    m_flashTime.reset();
}

} // namespace Gui
