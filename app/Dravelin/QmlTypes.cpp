#include <Dravelin/QmlTypes.h>

#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/search/SuggestionsList.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <SubscriptionDownloader/QmlTypes.h>

#include <QCoreApplication>
#include <QQmlEngine>

namespace Dravelin::ViewModel {
namespace {

constexpr const char* moduleUri = "corvane.application";
constexpr int majorVersion = 1;
constexpr int minorVersion = 0;

template <typename T>
void registerPointer(const char* alias)
{
    const QByteArray normalized = QMetaObject::normalizedType(alias);
    const QMetaType type = QMetaType::fromType<T*>();
    type.id();
    if (normalized != type.name())
        QMetaType::registerNormalizedTypedef(normalized, type);
}

template <typename T>
void registerUncreatable(const char* name)
{
    qmlRegisterUncreatableType<T>(moduleUri, majorVersion, minorVersion, name,
                                  QStringLiteral("Cant'create %1!").arg(QLatin1String(name)));
}

void registerNamespace(const QMetaObject& metaObject, const char* name, const QString& reason)
{
    qmlRegisterUncreatableMetaObject(metaObject, moduleUri, majorVersion, minorVersion, name, reason);
}

void qmlTypesPreRoutine()
{
    registerQmlTypes();
}

} // namespace

void registerQmlTypes()
{
    // Dravelin/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    registerPointer<SearchFilters>("SearchFilters *");
    qRegisterMetaType<MediaFilter::ContentFilterMode>();
    qRegisterMetaType<SearchFilters::FilterFlag>();
    registerUncreatable<SearchFilters>("FiltersViewModel");
    qRegisterMetaType<MediaItem::MediaType>();
    qRegisterMetaType<MediaItem::Recovery>();
    registerUncreatable<MediaItem>("MediaItemViewModel");
    registerPointer<MediaFilter>("MediaFilter *");
    registerUncreatable<MediaFilter>("MediaFilter");
    registerUncreatable<MediaStack>("MediaStackViewModel");
    qRegisterMetaType<SingleMediaStack::State>();
    registerUncreatable<SingleMediaStack>("SingleMediaStackViewModel");
    registerPointer<SingleMediaStack>("SingleMediaStack *");
    registerUncreatable<MediaStackWithoutWatermarks>("MediaStackWithoutWatermarks");
    registerPointer<MediaStackWithoutWatermarks>("MediaStackWithoutWatermarks *");
    registerUncreatable<StacksImport>("StacksImport");
    registerPointer<StacksImport>("StacksImport *");
    registerUncreatable<StacksExport>("StacksExport");
    registerPointer<StacksExport>("StacksExport *");
    qRegisterMetaType<Main::State>();
    registerUncreatable<Main>("MainViewModel");
    qRegisterMetaType<StackListFilter::FilterMode>();
    registerNamespace(MediaSortModeNamespace::staticMetaObject, "MediaSortMode",
                      QStringLiteral("Can't create MediaSortModeEnum"));
    registerUncreatable<StackListFilter>("StackListFilter");
    qRegisterMetaType<StackTypeEnum::Type>();
    registerNamespace(StackTypeEnum::staticMetaObject, "StackType", QStringLiteral("Cant'create StackType!"));
    qRegisterMetaType<ImportExportStacksResultNamespace::ImportExportStacksResult>();
    registerNamespace(ImportExportStacksResultNamespace::staticMetaObject, "ImportExportStacksResult",
                      QStringLiteral("Can't create ImportExportStacksResult!"));
    registerPointer<Settings>("Settings *");
    qRegisterMetaType<Suggestion>();
    registerPointer<SuggestionsList>("SuggestionsList *");
    registerPointer<ProxySettings>("ProxySettings *");
}

void scheduleQmlTypeRegistration()
{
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
