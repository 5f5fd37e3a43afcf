#pragma once

#include <corvane/downloader/MediaTypes.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Dravelin {

namespace StackTypeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(StackType)

/// The kind of source that a stack or a search suggestion names. The numbers are not the core's.
enum Type : int
{
    Hashtag = 0,
    User = 1,
    Music = 2,
};
Q_ENUM_NS(Type)

} // namespace StackTypeEnum

/// In both directions, what is neither a hashtag nor a track is an account.
StackTypeEnum::Type toStackType(corvane::dravelin::SubscriptionType type);
corvane::dravelin::SubscriptionType toSubscriptionType(StackTypeEnum::Type type);

} // namespace Dravelin
