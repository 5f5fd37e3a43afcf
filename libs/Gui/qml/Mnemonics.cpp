#include <Gui/qml/Mnemonics.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>

namespace Gui::Qml {
namespace {

constexpr QChar marker = u'&';

/// Calls `plain` for each shown character and `mnemonic` for the one that the marker picks, in order.
template <typename Plain, typename Mnemonic>
void walk(const QString& text, Plain plain, Mnemonic mnemonic)
{
    bool picked = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (character != marker || index + 1 == text.size()) {
            plain(character);
            continue;
        }
        const QChar next = text[++index];
        if (next == marker || picked) {
            plain(next);
        } else {
            picked = true;
            mnemonic(next);
        }
    }
}

} // namespace

Mnemonics::Mnemonics(QObject* parent) : QObject(parent)
{
    // Seen by the application, whichever item has the keyboard. Only the window's copy of a key event counts: the
    // window hands it on to its items, which would report the same press again.
    qApp->installEventFilter(this);
}

QString Mnemonics::plainText(const QString& text)
{
    QString plain;
    walk(
        text, [&](QChar character) { plain += character; }, [&](QChar character) { plain += character; });
    return plain;
}

QString Mnemonics::underlinedText(const QString& text)
{
    QString styled;
    walk(
        text, [&](QChar character) { styled += QString(character).toHtmlEscaped(); },
        [&](QChar character) { styled += "<u>" + QString(character).toHtmlEscaped() + "</u>"; });
    return styled;
}

int Mnemonics::accessKey(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

bool Mnemonics::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (qobject_cast<QWindow*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+F and the like keep the letters underlined until Alt is let go.
            if (key->key() == Qt::Key_Alt)
                setShown(event->type() == QEvent::KeyPress);
        }
        break;
    case QEvent::ApplicationDeactivate:
        // The release of an Alt held while switching windows goes to another application.
        setShown(false);
        break;
    default:
        break;
    }
    return false;
}

void Mnemonics::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace Gui::Qml
