#include <Dravelin/stacks/StackListFilter.h>

#include <Dravelin/stacks/MediaStack.h>

namespace Dravelin::ViewModel {

StackListFilter::StackListFilter()
{
    connect(this, &QSortFilterProxyModel::rowsInserted, this, &StackListFilter::countChanged);
    connect(this, &QSortFilterProxyModel::rowsRemoved, this, &StackListFilter::countChanged);
    connect(this, &QSortFilterProxyModel::modelReset, this, &StackListFilter::countChanged);
    // A new filter mode filters anew through `refilter`, which reports a new layout and no rows.
    connect(this, &QSortFilterProxyModel::layoutChanged, this, &StackListFilter::countChanged);
}

void StackListFilter::setFilterMode(FilterMode mode)
{
    if (m_filterMode == mode)
        return;
    m_filterMode = mode;
    emit filterModeChanged();
    refilter();
}

bool StackListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* stack = qobject_cast<const MediaStack*>(sourceStack(sourceRow));
    if (!stack)
        return true;
    return titleMatchesPattern(*stack) && typeMatchesMode(*stack);
}

QString StackListFilter::sortModeSettingsKey() const
{
    return "Settings/StackListSortMode";
}

QString StackListFilter::sortOrderSettingsKey() const
{
    return "Settings/StackListSortOrder";
}

bool StackListFilter::titleMatchesPattern(const MediaStack& stack) const
{
    const QRegularExpression expression = filterRegularExpression();
    // Half-typed expressions, such as an open parenthesis, hide nothing; nor does no expression, the common case,
    // whose match of every title would be a third of filtering many stacks.
    if (!expression.isValid() || expression.pattern().isEmpty())
        return true;
    const QString title = stack.title(/*decorated=*/stack.stackType() == StackTypeEnum::Hashtag);
    const QRegularExpressionMatch match = expression.match(title);
    if (expression.pattern().size() == 1)
        return match.hasMatch() && match.capturedStart() == 0;
    return match.hasMatch();
}

bool StackListFilter::typeMatchesMode(const MediaStack& stack) const
{
    switch (m_filterMode) {
    case Users:
        return stack.stackType() == StackTypeEnum::User;
    case Hashtags:
        return stack.stackType() == StackTypeEnum::Hashtag;
    case Music:
        return stack.stackType() == StackTypeEnum::Music;
    default:
        return true;
    }
}

} // namespace Dravelin::ViewModel
