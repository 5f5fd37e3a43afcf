#pragma once

#include <QObject>
#include <QVariant>

namespace Gui {

/// One entry of a `ListModelWithIndex`. In a QVariant it converts to its label, given `Gui::MetaTypeInit`.
struct ComboBoxItemData
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QVariant userData MEMBER userData CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(bool isBlocked MEMBER isBlocked CONSTANT)
    Q_PROPERTY(bool isSeparator MEMBER isSeparator CONSTANT)

public:
    QString label;
    QVariant userData;
    QString description;
    bool isBlocked = false;
    bool isSeparator = false;

    bool operator==(const ComboBoxItemData&) const = default;
};

} // namespace Gui
