/*
 * Turns a window's move to another screen, or a change of that screen's geometry, into a signal to
 * read the pixel ratio again, which is looked up at each call and not stored.
 */
#include <Base/qml/Screen.h>

#include <QGuiApplication>

namespace Base::Qml {

Screen::Screen(QObject* parent) : QObject(parent) {}

void Screen::setWindow(QWindow* window)
{
    if (window == m_window)
        return;

    if (m_window)
        disconnect(m_window, &QWindow::screenChanged, this, &Screen::resetScreen);
    m_window = window;
    if (m_window)
        connect(m_window, &QWindow::screenChanged, this, &Screen::resetScreen);

    emit windowChanged();
    resetScreen();
}

double Screen::devicePixelRatio() const
{
    if (m_screen)
        return m_screen->devicePixelRatio();
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void Screen::resetScreen()
{
    // Without this, a screen that the window has left would go on signalling, and one that it
    // returns to would signal twice.
    if (m_screen)
        m_screen->disconnect(this);
    m_screen = m_window ? m_window->screen() : nullptr;
    if (m_screen) {
        connect(m_screen, &QScreen::geometryChanged, this, &Screen::updateProperties);
        connect(m_screen, &QScreen::virtualGeometryChanged, this, &Screen::updateProperties);
    }
    updateProperties();
}

void Screen::updateProperties()
{
    emit devicePixelRatioChanged();
}

} // namespace Base::Qml
