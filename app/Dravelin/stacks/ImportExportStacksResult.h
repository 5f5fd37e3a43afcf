#pragma once

#include <corvane/downloader/Results.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ImportExportStacksResultNamespace {
Q_NAMESPACE
QML_NAMED_ELEMENT(ImportExportStacksResult)

/// How reading or writing a file of stacks ended.
enum ImportExportStacksResult : int
{
    Success = 0,
    FileOpeningError = 1,
    SerializingError = 2,
    InvalidSubscriptionError = 4, ///< Some entries were left out; the others have been added.
    UnexpectedError = 5,
    Cancelled = 6,    ///< Nothing has been added.
    StoringError = 7, ///< The file was read whole, and the library refused to store its entries.
};
Q_ENUM_NS(ImportExportStacksResult)

/// The core's result as the views know it.
ImportExportStacksResult fromCore(corvane::dravelin::ImportExportResult result);

} // namespace Dravelin::ImportExportStacksResultNamespace
