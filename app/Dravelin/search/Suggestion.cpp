#include <Dravelin/search/Suggestion.h>

#include <limits>

namespace Dravelin::ViewModel {

StackTypeEnum::Type Suggestion::stackType() const
{
    return toStackType(m_result.type);
}

int Suggestion::mediaCount() const
{
    return int(std::clamp<std::int64_t>(m_result.mediaCount, 0, std::numeric_limits<int>::max()));
}

} // namespace Dravelin::ViewModel
