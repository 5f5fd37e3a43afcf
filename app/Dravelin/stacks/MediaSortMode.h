#pragma once

#include <QObject>

namespace Dravelin::MediaSortModeNamespace {
Q_NAMESPACE

/// The key by which a stack's items are sorted. The numbers are stored.
enum MediaSortMode : int
{
    ByPostingDate = 0,
    ByRecordingDate = 1, ///< When the file was saved.
};
Q_ENUM_NS(MediaSortMode)

} // namespace Dravelin::MediaSortModeNamespace
