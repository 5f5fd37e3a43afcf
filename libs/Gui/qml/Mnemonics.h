#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// Tells QML when to underline the mnemonic letters of menu titles: while the Alt key is held down in one of the
/// application's windows, as the desktop's own applications do. Lives and is read on the GUI thread.
class Mnemonics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit Mnemonics(QObject* parent = nullptr);

    bool shown() const { return m_shown; }

    /// `text` with its mnemonic marker taken out: "&File" gives "File", and "&&" stands for one "&".
    Q_INVOKABLE static QString plainText(const QString& text);
    /// `text` as styled text with its mnemonic letter underlined, and every other character escaped.
    Q_INVOKABLE static QString underlinedText(const QString& text);
    /// The key that goes with Alt to reach what `text` names, as a `Qt::Key`: Qt.Key_F for "&File"; 0 where `text`
    /// picks no letter.
    Q_INVOKABLE static int accessKey(const QString& text);

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);

    bool m_shown = false;
};

} // namespace Gui::Qml
