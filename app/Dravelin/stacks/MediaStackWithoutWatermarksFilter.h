#pragma once

#include <Dravelin/stacks/MediaFilter.h>

namespace Dravelin::ViewModel {

/// The filter of the watermark-free copies: always by recording date, in the order that the settings remember.
class MediaStackWithoutWatermarksFilter : public MediaFilter
{
protected:
    void saveSortMode() override;
    void saveSortOrder() override;
    int loadSortMode(int fallback) const override;
    int loadSortOrder(int fallback) const override;
};

} // namespace Dravelin::ViewModel
