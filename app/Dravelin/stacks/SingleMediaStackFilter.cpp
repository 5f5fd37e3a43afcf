/*
 * Keeps the sort mode and the sort order as plain integers under two settings keys, apart from
 * those of the stack list. The loaders pass the caller's fallback along, and `toInt` turns a value
 * that is no number into 0.
 */
#include <Dravelin/stacks/SingleMediaStackFilter.h>

#include <Base/core/SettingsWriter.h>

namespace Dravelin::ViewModel {
namespace {

constexpr char sortModeKey[] = "Settings/SingleMediaStackSortMode";
constexpr char sortOrderKey[] = "Settings/SingleMediaStackSortOrder";

} // namespace

void SingleMediaStackFilter::saveSortMode()
{
    Base::SettingsWriter::setValue(sortModeKey, int(sortMode()));
}

void SingleMediaStackFilter::saveSortOrder()
{
    Base::SettingsWriter::setValue(sortOrderKey, int(sortOrder()));
}

int SingleMediaStackFilter::loadSortMode(int fallback) const
{
    return Base::SettingsWriter::value(sortModeKey, fallback).toInt();
}

int SingleMediaStackFilter::loadSortOrder(int fallback) const
{
    return Base::SettingsWriter::value(sortOrderKey, fallback).toInt();
}

} // namespace Dravelin::ViewModel
