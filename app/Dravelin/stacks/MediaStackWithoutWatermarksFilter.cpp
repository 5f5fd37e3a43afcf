#include <Dravelin/stacks/MediaStackWithoutWatermarksFilter.h>

#include <Base/core/SettingsWriter.h>

namespace Dravelin::ViewModel {
namespace {

constexpr char sortOrderKey[] = "Settings/MediaStackWithoutWatermarksSortOrder";

} // namespace

// The copies have no post, so only the date they were made on sorts them.
void MediaStackWithoutWatermarksFilter::saveSortMode() {}

void MediaStackWithoutWatermarksFilter::saveSortOrder()
{
    Base::SettingsWriter::setValue(sortOrderKey, int(sortOrder()));
}

int MediaStackWithoutWatermarksFilter::loadSortMode(int) const
{
    return MediaSortModeNamespace::ByRecordingDate;
}

int MediaStackWithoutWatermarksFilter::loadSortOrder(int fallback) const
{
    return Base::SettingsWriter::value(sortOrderKey, fallback).toInt();
}

} // namespace Dravelin::ViewModel
