/*
 * Makes the stacks' enums and the filter's pointer type known to Qt's meta-type system, at once if
 * the application object exists, else from a routine that its constructor runs. A static flag lets
 * only the first scheduling call through.
 */
#include <SubscriptionDownloader/QmlTypes.h>

#include <SubscriptionDownloader/stacks/MediaStack.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

#include <QCoreApplication>

namespace SubscriptionDownloader {
namespace {

void qmlTypesPreRoutine()
{
    registerQmlTypes();
}

} // namespace

void registerQmlTypes()
{
    using namespace ViewModel;
    qRegisterMetaType<MediaStackBase::Error>();
    qRegisterMetaType<MediaStack::State>();
    qRegisterMetaType<MediaStack::MoveDirection>();
    const QMetaType filterType = QMetaType::fromType<MediaStackListFilter*>();
    // Lets the name without its namespaces resolve to the same type as the qualified one.
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("MediaStackListFilter *"), filterType);
}

void scheduleQmlTypeRegistration()
{
    static bool scheduled = false;
    if (scheduled)
        return;
    scheduled = true;
    if (QCoreApplication::instance())
        registerQmlTypes();
    else
        qAddPreRoutine(qmlTypesPreRoutine);
}

} // namespace SubscriptionDownloader
