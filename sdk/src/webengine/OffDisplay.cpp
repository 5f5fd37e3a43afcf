#include <corvane/webengine/OffDisplay.h>

#include <QEvent>
#include <QQuickWidget>

namespace corvane::webengine {
namespace {

/// A widget of the same kind as the engine's, which Qt gives the window's surface for, with OpenGL and without, since
/// it decides both alike. It is there at the window's first show and goes after it: the window keeps its surface.
class SameKindAsTheEngines : public QQuickWidget
{
public:
    explicit SameKindAsTheEngines(QWidget& window) : QQuickWidget(&window)
    {
        hide();
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window has its surface once it is shown.
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void keepEngineSurface(QWidget& window)
{
    new SameKindAsTheEngines(window);
}

void showOffDisplay(QWidget& window)
{
    // A web view that was never shown fires no scroll events, so its lists would never load more.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setAttribute(Qt::WA_QuitOnClose, false);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    keepEngineSurface(window);
    window.show();
}

} // namespace corvane::webengine
