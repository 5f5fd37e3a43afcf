/*
 * Translates between the two enums case by case, since a cast would carry over numbers that
 * differ. Hashtag, music and user each survive a round trip; a value that a switch does not name
 * becomes `User`.
 */
#include <Dravelin/stacks/StackType.h>

namespace Dravelin {

StackTypeEnum::Type toStackType(corvane::dravelin::SubscriptionType type)
{
    switch (type) {
    case corvane::dravelin::SubscriptionType::Hashtag:
        return StackTypeEnum::Hashtag;
    case corvane::dravelin::SubscriptionType::Music:
        return StackTypeEnum::Music;
    default:
        return StackTypeEnum::User;
    }
}

corvane::dravelin::SubscriptionType toSubscriptionType(StackTypeEnum::Type type)
{
    switch (type) {
    case StackTypeEnum::Hashtag:
        return corvane::dravelin::SubscriptionType::Hashtag;
    case StackTypeEnum::Music:
        return corvane::dravelin::SubscriptionType::Music;
    default:
        return corvane::dravelin::SubscriptionType::User;
    }
}

} // namespace Dravelin
