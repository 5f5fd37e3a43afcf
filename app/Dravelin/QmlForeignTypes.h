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
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>
#include <SubscriptionDownloader/stacks/StackSortMode.h>

#include <Base/qml/QmlForeign.h>

namespace Dravelin::ViewModel::Types {

PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::SearchFilters, FiltersViewModel)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::MediaItem, MediaItemViewModel)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::MediaFilter, MediaFilter)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::MediaStack, MediaStackViewModel)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::SingleMediaStack, SingleMediaStackViewModel)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::MediaStackWithoutWatermarks, MediaStackWithoutWatermarks)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::StacksImport, StacksImport)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::StacksExport, StacksExport)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::Main, MainViewModel)
PELMORA_QML_UNCREATABLE(Dravelin::ViewModel::StackListFilter, StackListFilter)
PELMORA_QML_UNCREATABLE(SubscriptionDownloader::ViewModel::MediaStackListFilter, MediaStackListFilter)
PELMORA_QML_UNCREATABLE(AppUtils::Qml::ProxyViewModel, ProxyViewModel)
PELMORA_QML_ENUMS(Dravelin::MediaSortModeNamespace, MediaSortMode)
PELMORA_QML_ENUMS(Dravelin::StackTypeEnum, StackType)
PELMORA_QML_ENUMS(Dravelin::ImportExportStacksResultNamespace, ImportExportStacksResult)
PELMORA_QML_ENUMS(SubscriptionDownloader::StackSortModeNamespace, StackSortMode)
PELMORA_QML_ENUMS(AppUtils::Qml::AuthStateNamespace, AuthState)

} // namespace Dravelin::ViewModel::Types
