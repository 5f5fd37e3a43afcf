#pragma once

#include <Base/qml/QmlModule.h>

#include <QObject>

namespace Gui::Qml {

/// Whether the windows draw in the desktop's own colours, which they do only where the desktop asks for high
/// contrast (see Platform::DesktopContrast); otherwise they keep the program's light palette. One for the whole
/// program, made on first use: it reads the theme's name at once and follows the desktop's portal, whose first answer
/// may come a moment later, and whose changes the windows take as the user makes them. QML reads it as the singleton
/// `Contrast` of corvane.gui 1.1. GUI thread only.
class Contrast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
    Q_PROPERTY(bool high READ high NOTIFY highChanged)

public:
    static Contrast* instance();
    /// The one object, as the singleton of every engine.
    static Contrast* create(QQmlEngine*, QJSEngine*);

    bool high() const { return m_named || m_fromPortal; }

signals:
    void highChanged();

private:
    Contrast();

    void setFromPortal(bool high);

    bool m_named = false;
    bool m_fromPortal = false;
};

} // namespace Gui::Qml
