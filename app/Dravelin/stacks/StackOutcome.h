#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// What the views show of a subscription stack's error or limit, for a user logged in and for one logged out: its
/// line, the first button of its warning and the items that it hides. `SubscriptionOutcome::shown` words it.
class StackOutcome
{
    Q_GADGET
    QML_VALUE_TYPE(stackOutcome)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString loggedOutText MEMBER loggedOutText CONSTANT)
    Q_PROPERTY(int action MEMBER action CONSTANT)
    Q_PROPERTY(int loggedOutAction MEMBER loggedOutAction CONSTANT)
    Q_PROPERTY(int hiddenContent MEMBER hiddenContent CONSTANT)

public:
    QString text;
    QString loggedOutText;
    /// A `MediaStack::StackAction`: the stack's class declares this type, and so cannot be declared here.
    int action = 0;
    int loggedOutAction = 0;
    /// The content mode (`MediaFilter::ContentFilterMode`) whose items the error hides, whatever the state, or -1.
    int hiddenContent = -1;

    bool operator==(const StackOutcome&) const = default;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_METATYPE(Dravelin::ViewModel::StackOutcome)
