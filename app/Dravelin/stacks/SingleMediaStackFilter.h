#pragma once

#include <Dravelin/stacks/MediaFilter.h>

namespace Dravelin::ViewModel {

/// The filter of the single posts, which remembers its sorting in the settings.
class SingleMediaStackFilter : public MediaFilter
{
protected:
    void saveSortMode() override;
    void saveSortOrder() override;
    int loadSortMode(int fallback) const override;
    int loadSortOrder(int fallback) const override;
};

} // namespace Dravelin::ViewModel
