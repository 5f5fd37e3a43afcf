#pragma once

#include <QObject>

namespace Gui {

/// Explains a `Filter` to the user.
struct FilterDescription
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString title;
    QString text;
};

} // namespace Gui
