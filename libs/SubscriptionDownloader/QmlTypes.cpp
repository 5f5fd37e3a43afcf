#include <SubscriptionDownloader/QmlTypes.h>

#include <SubscriptionDownloader/stacks/MediaStack.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

#include <QCoreApplication>
#include <QQmlEngine>

namespace SubscriptionDownloader {
namespace {

constexpr const char* moduleUri = "corvane.application";

void qmlTypesPreRoutine()
{
    registerQmlTypes();
}

} // namespace

void registerQmlTypes()
{
    // Dravelin/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    using namespace ViewModel;
    qRegisterMetaType<MediaStackBase::Error>();
    qRegisterMetaType<MediaStack::State>();
    qRegisterMetaType<MediaStack::MoveDirection>();
    qmlRegisterUncreatableMetaObject(StackSortModeNamespace::staticMetaObject, moduleUri, 1, 0, "StackSortMode",
                                     QStringLiteral("Can't create StackSortModeEnum"));
    const QMetaType filterType = QMetaType::fromType<MediaStackListFilter*>();
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("MediaStackListFilter *"), filterType);
    qmlRegisterUncreatableType<MediaStackListFilter>(moduleUri, 1, 0, "MediaStackListFilter",
                                                     QStringLiteral("Cant'create MediaStackListFilter!"));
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
