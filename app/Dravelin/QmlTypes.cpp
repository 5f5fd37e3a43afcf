#include <Dravelin/QmlTypes.h>

#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <SubscriptionDownloader/QmlTypes.h>

#include <Base/qml/QmlModule.h>

#include <QCoreApplication>

PELMORA_QML_MODULE_REGISTRATION(corvane_application)

namespace Dravelin::ViewModel {
namespace {

template <typename T>
void registerPointer(const char* alias)
{
    const QByteArray normalized = QMetaObject::normalizedType(alias);
    const QMetaType type = QMetaType::fromType<T*>();
    type.id();
    if (normalized != type.name())
        QMetaType::registerNormalizedTypedef(normalized, type);
}

void qmlTypesPreRoutine()
{
    registerQmlTypes();
}

} // namespace

void registerQmlTypes()
{
    registerPointer<SearchFilters>("SearchFilters *");
    qRegisterMetaType<MediaFilter::ContentFilterMode>();
    qRegisterMetaType<SearchFilters::FilterFlag>();
    qRegisterMetaType<MediaItem::MediaType>();
    qRegisterMetaType<MediaItem::Recovery>();
    registerPointer<MediaFilter>("MediaFilter *");
    qRegisterMetaType<SingleMediaStack::State>();
    registerPointer<SingleMediaStack>("SingleMediaStack *");
    registerPointer<MediaStackWithoutWatermarks>("MediaStackWithoutWatermarks *");
    registerPointer<StacksImport>("StacksImport *");
    registerPointer<StacksExport>("StacksExport *");
    qRegisterMetaType<Main::State>();
    qRegisterMetaType<StackListFilter::FilterMode>();
    qRegisterMetaType<StackTypeEnum::Type>();
    qRegisterMetaType<ImportExportStacksResultNamespace::ImportExportStacksResult>();
    registerPointer<Settings>("Settings *");
    registerPointer<ProxySettings>("ProxySettings *");
}

void scheduleQmlTypeRegistration()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_application);
    static bool scheduled = false;
    if (scheduled)
        return;
    scheduled = true;
    SubscriptionDownloader::scheduleQmlTypeRegistration();
    if (QCoreApplication::instance())
        registerQmlTypes();
    else
        qAddPreRoutine(qmlTypesPreRoutine);
}

} // namespace Dravelin::ViewModel
