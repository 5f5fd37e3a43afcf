#include <Authentication/PageWindow.h>

#include <Authentication/WebViewAccessible.h>

#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

namespace Authentication::PageWindow {

void prepare(QDialog& window, QLabel& address)
{
    // Selectable by the mouse alone, the label would still take the keyboard at a click and say it can be focused,
    // though Tab never reaches it.
    address.setTextInteractionFlags(Qt::TextSelectableByMouse);
    address.setFocusPolicy(Qt::NoFocus);
    // After the engine's factory, which comes with the first web view.
    WebViewAccessible::install();
    // The page takes the keys before the window, and keeps Escape even where nothing of it uses the key, so that the
    // dialog's own Escape never comes. A shortcut of the window is asked first.
    auto* const close = new QShortcut(QKeySequence::Cancel, &window);
    QObject::connect(close, &QShortcut::activated, &window, &QDialog::reject);
}

} // namespace Authentication::PageWindow
