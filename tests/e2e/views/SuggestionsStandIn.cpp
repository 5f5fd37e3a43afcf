/*
 * Feeds the real suggestions with made-up hits in two ways: fill strips the typed text and sets
 * the query, for which startSearch makes up the rows, while answer shows the test's own rows
 * without a search.
 */
#include "SuggestionsStandIn.h"

#include <Dravelin/stacks/StackType.h>

namespace views {
namespace {

using corvane::dravelin::SearchResult;
using Dravelin::StackTypeEnum::Type;

SearchResult hit(Type type, std::string title, std::int64_t mediaCount, std::string avatar = {})
{
    SearchResult result;
    result.title = std::move(title);
    // Copied from the result, since the parameter has been moved from by now.
    result.id = result.title;
    result.avatar = std::move(avatar);
    result.mediaCount = mediaCount;
    result.type = Dravelin::toSubscriptionType(type);
    return result;
}

} // namespace

SuggestionsStandIn::SuggestionsStandIn() : SuggestionsList(/*searchDelayMs=*/0) {}

void SuggestionsStandIn::fill(const QString& text)
{
    clear();
    if (text.size() < 2 || text.startsWith("http"))
        return;
    QString name = text;
    if (name.startsWith('#') || name.startsWith('@'))
        name.remove(0, 1);
    setQuery(name);
}

void SuggestionsStandIn::answer(const QVariantList& rows)
{
    QVariantList shown;
    for (const QVariant& row : rows) {
        // A field that the row leaves out reads as zero or as an empty text.
        const QVariantMap fields = row.toMap();
        shown.append(QVariant::fromValue(Dravelin::ViewModel::Suggestion(
            hit(Type(fields["type"].toInt()), fields["title"].toString().toStdString(),
                fields["mediaCount"].toLongLong(), fields["avatar"].toString().toStdString()))));
    }
    setSuggestions(shown);
}

std::shared_ptr<corvane::Controller> SuggestionsStandIn::startSearch(const std::string& name, Answer answer)
{
    std::vector<SearchResult> found;
    if (!name.starts_with("nobody"))
        found = {hit(Type::User, name + "_official", 1520), hit(Type::User, name + ".fan", 87),
                 hit(Type::Hashtag, name, 2300000), hit(Type::Music, name + " (original sound)", 12)};
    // Answers before returning, so the rows arrive before the caller holds the controller. For
    // "dance" the first is "dance_official"; for "nobody1" there are none, but the answer still
    // comes.
    answer(std::move(found), {});
    return std::make_shared<corvane::Controller>();
}

} // namespace views
