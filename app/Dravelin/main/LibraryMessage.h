#pragma once

#include <Dravelin/main/LibraryMessageButton.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// A message that the window shows in its message box: for a failure state of the main view model, as
/// `LibraryOutcome::message` words it, and for an import's or export's end, as `StacksFileOutcome` words it (with
/// neither buttons nor a block). A state without a message, or a cancelled import, has an empty one, with no title.
class LibraryMessage
{
    Q_GADGET
    QML_VALUE_TYPE(libraryMessage)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    /// The message box's icon: "error" or "warning".
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    /// It cannot be closed but by a button, and comes before any other message.
    Q_PROPERTY(bool blocking MEMBER blocking CONSTANT)
    /// Each a `libraryMessageButton`, in the order shown. Qt Quick here gives a list of value types to the views only
    /// as a list of variants.
    Q_PROPERTY(QVariantList buttons READ buttonList CONSTANT)

public:
    QString title;
    QString text;
    QString icon;
    bool blocking = false;
    QList<LibraryMessageButton> buttons;

    bool isEmpty() const { return title.isEmpty(); }
    QVariantList buttonList() const;

    bool operator==(const LibraryMessage&) const = default;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_METATYPE(Dravelin::ViewModel::LibraryMessage)
