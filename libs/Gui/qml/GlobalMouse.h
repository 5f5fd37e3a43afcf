#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// Gives QML the application-wide cursor, mouse buttons and keyboard modifiers.
class GlobalMouse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The shape shows over every window until the matching `restoreCursorShape`. The calls nest.
    Q_INVOKABLE void setGlobalCursorShape(Qt::CursorShape shape);
    Q_INVOKABLE void restoreCursorShape();
    Q_INVOKABLE Qt::MouseButtons pressedButtons() const;
    Q_INVOKABLE Qt::KeyboardModifiers modifiers() const;
};

} // namespace Gui::Qml
