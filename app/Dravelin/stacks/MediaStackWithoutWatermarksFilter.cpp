#include <Dravelin/stacks/MediaStackWithoutWatermarksFilter.h>

#include <QSettings>

namespace Dravelin::ViewModel {
namespace {

constexpr char sortOrderKey[] = "Settings/MediaStackWithoutWatermarksSortOrder";

} // namespace

// The copies have no post, so only the date they were made on sorts them.
void MediaStackWithoutWatermarksFilter::saveSortMode() {}

void MediaStackWithoutWatermarksFilter::saveSortOrder()
{
    QSettings().setValue(sortOrderKey, int(sortOrder()));
}

int MediaStackWithoutWatermarksFilter::loadSortMode(int) const
{
    return MediaSortModeNamespace::ByRecordingDate;
}

int MediaStackWithoutWatermarksFilter::loadSortOrder(int fallback) const
{
    return QSettings().value(sortOrderKey, fallback).toInt();
}

} // namespace Dravelin::ViewModel
