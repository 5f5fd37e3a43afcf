#include <corvane/webengine/OffDisplay.h>

#include <QQuickWidget>

namespace corvane::webengine {

void showOffDisplay(QWidget& window)
{
    // A web view that was never shown fires no scroll events, so its lists would never load more.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setAttribute(Qt::WA_QuitOnClose, false);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt gives a window the surface that its widgets need when it is first shown. The engine adds its own widget, which
    // draws through the graphics stack, only once a page's renderer has started; where that widget needs another
    // surface, one of OpenGL, Qt makes the window anew and maps it, whatever its attributes say. A widget of the same
    // kind, there at the first show and gone after it, gives the window the surface that the engine's will need, with
    // OpenGL and without, since both decide it alike.
    auto* const sameKind = new QQuickWidget(&window);
    sameKind->hide();
    window.show();
    delete sameKind;
}

} // namespace corvane::webengine
