/*
 * Converts the stored search result, on each call, to the types that the views bind to.
 */
#include <Dravelin/search/Suggestion.h>

#include <Base/text/Transform.h>

#include <limits>

namespace Dravelin::ViewModel {

StackTypeEnum::Type Suggestion::stackType() const
{
    return toStackType(m_result.type);
}

QString Suggestion::title() const
{
    return Base::Transform::lineText(QString::fromStdString(m_result.title));
}

int Suggestion::mediaCount() const
{
    // Clamps before narrowing: 3000000000 becomes 2147483647, and -1 becomes 0.
    return int(std::clamp<std::int64_t>(m_result.mediaCount, 0, std::numeric_limits<int>::max()));
}

} // namespace Dravelin::ViewModel
