#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// A button of the message of the main view model's failure state, as `LibraryOutcome::message` words it.
class LibraryMessageButton
{
    Q_GADGET
    QML_VALUE_TYPE(libraryMessageButton)
    Q_PROPERTY(int action MEMBER action CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString role MEMBER role CONSTANT)
    Q_PROPERTY(bool keepOpen MEMBER keepOpen CONSTANT)

public:
    /// A `Main::StateAction`: the main view model declares this type, and includes this one.
    int action = 0;
    QString text;
    /// The message box's role of the button, such as "accept" or "critical".
    QString role;
    /// The message stays while the button's action runs.
    bool keepOpen = false;

    bool operator==(const LibraryMessageButton&) const = default;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_METATYPE(Dravelin::ViewModel::LibraryMessageButton)
