#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::MediaSortModeNamespace {
Q_NAMESPACE
QML_NAMED_ELEMENT(MediaSortMode)

/// The key by which a stack's items are sorted. The numbers are stored.
enum MediaSortMode : int
{
    ByPostingDate = 0,
    ByRecordingDate = 1, ///< When the file was saved.
};
Q_ENUM_NS(MediaSortMode)

} // namespace Dravelin::MediaSortModeNamespace
