#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// The theme that the program chose for its windows: a QML file whose root is a ProgramTheme of "corvane.gui".
/// Each window has an engine of its own, whose singleton Theme makes its own object of the file, so the choice
/// applies to the windows opened afterwards. Without one the controls keep their own look. GUI thread only.
class ThemeFile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// An empty `url` takes the choice back.
    static void choose(const QUrl& url);

    /// The theme made from the chosen file in the engine of `user`, which owns it. Null without a choice, or if
    /// the file cannot be made (which is logged with QML's errors).
    Q_INVOKABLE QObject* make(QObject* user) const;
};

} // namespace Gui::Qml
