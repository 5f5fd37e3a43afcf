#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// The message that tells how an import or an export of subscriptions ended, as `StacksFileOutcome` words it. A
/// cancelled import has an empty one, with no title, and is told nothing.
class StacksFileMessage
{
    Q_GADGET
    QML_VALUE_TYPE(stacksFileMessage)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    /// The message box's icon: "information" or "error".
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)

public:
    QString title;
    QString text;
    QString icon;

    bool isEmpty() const { return title.isEmpty(); }

    bool operator==(const StacksFileMessage&) const = default;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_METATYPE(Dravelin::ViewModel::StacksFileMessage)
