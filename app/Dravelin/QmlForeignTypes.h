#pragma once

// The module corvane.application as registerQmlTypes registers it, with what SubscriptionDownloader, AppUtils and the
// program add to it, stated once more for the type descriptions that qmllint reads: keep the two alike. The program
// registers its own Main, which adds nothing that QML uses, as MainViewModel in place of this one.

#include <AppUtils/AuthState.h>
#include <AppUtils/proxy/ProxyViewModel.h>
#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <Dravelin/stacks/MediaFilter.h>
#include <Dravelin/stacks/MediaItem.h>
#include <Dravelin/stacks/MediaSortMode.h>
#include <Dravelin/stacks/MediaStack.h>
#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>
#include <Dravelin/stacks/SingleMediaStack.h>
#include <Dravelin/stacks/StackListFilter.h>
#include <Dravelin/stacks/StackType.h>
#include <Dravelin/stacks/StacksImport.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>
#include <SubscriptionDownloader/stacks/StackSortMode.h>

#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel::Types {

struct FiltersViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::SearchFilters)
    QML_NAMED_ELEMENT(FiltersViewModel)
    QML_UNCREATABLE("")
};

struct MediaItemViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::MediaItem)
    QML_NAMED_ELEMENT(MediaItemViewModel)
    QML_UNCREATABLE("")
};

struct MediaFilterForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::MediaFilter)
    QML_NAMED_ELEMENT(MediaFilter)
    QML_UNCREATABLE("")
};

struct MediaStackViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::MediaStack)
    QML_NAMED_ELEMENT(MediaStackViewModel)
    QML_UNCREATABLE("")
};

struct SingleMediaStackViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::SingleMediaStack)
    QML_NAMED_ELEMENT(SingleMediaStackViewModel)
    QML_UNCREATABLE("")
};

struct MediaStackWithoutWatermarksForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::MediaStackWithoutWatermarks)
    QML_NAMED_ELEMENT(MediaStackWithoutWatermarks)
    QML_UNCREATABLE("")
};

struct StacksImportForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::StacksImport)
    QML_NAMED_ELEMENT(StacksImport)
    QML_UNCREATABLE("")
};

struct MainViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::Main)
    QML_NAMED_ELEMENT(MainViewModel)
    QML_UNCREATABLE("")
};

struct StackListFilterForeign
{
    Q_GADGET
    QML_FOREIGN(Dravelin::ViewModel::StackListFilter)
    QML_NAMED_ELEMENT(StackListFilter)
    QML_UNCREATABLE("")
};

struct MediaStackListFilterForeign
{
    Q_GADGET
    QML_FOREIGN(SubscriptionDownloader::ViewModel::MediaStackListFilter)
    QML_NAMED_ELEMENT(MediaStackListFilter)
    QML_UNCREATABLE("")
};

struct ProxyViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(AppUtils::Qml::ProxyViewModel)
    QML_NAMED_ELEMENT(ProxyViewModel)
    QML_UNCREATABLE("")
};

namespace MediaSortModeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Dravelin::MediaSortModeNamespace)
QML_NAMED_ELEMENT(MediaSortMode)
} // namespace MediaSortModeForeign

namespace StackTypeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Dravelin::StackTypeEnum)
QML_NAMED_ELEMENT(StackType)
} // namespace StackTypeForeign

namespace ImportExportStacksResultForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Dravelin::ImportExportStacksResultNamespace)
QML_NAMED_ELEMENT(ImportExportStacksResult)
} // namespace ImportExportStacksResultForeign

namespace StackSortModeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(SubscriptionDownloader::StackSortModeNamespace)
QML_NAMED_ELEMENT(StackSortMode)
} // namespace StackSortModeForeign

namespace AuthStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(AppUtils::Qml::AuthStateNamespace)
QML_NAMED_ELEMENT(AuthState)
} // namespace AuthStateForeign

} // namespace Dravelin::ViewModel::Types
