#include <Dravelin/stacks/SingleMediaStackFilter.h>

#include <QSettings>

namespace Dravelin::ViewModel {
namespace {

constexpr char sortModeKey[] = "Settings/SingleMediaStackSortMode";
constexpr char sortOrderKey[] = "Settings/SingleMediaStackSortOrder";

} // namespace

void SingleMediaStackFilter::saveSortMode()
{
    QSettings().setValue(sortModeKey, int(sortMode()));
}

void SingleMediaStackFilter::saveSortOrder()
{
    QSettings().setValue(sortOrderKey, int(sortOrder()));
}

int SingleMediaStackFilter::loadSortMode(int fallback) const
{
    return QSettings().value(sortModeKey, fallback).toInt();
}

int SingleMediaStackFilter::loadSortOrder(int fallback) const
{
    return QSettings().value(sortOrderKey, fallback).toInt();
}

} // namespace Dravelin::ViewModel
