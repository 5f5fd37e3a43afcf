#pragma once

#include <Dravelin/search/SuggestionsList.h>

#include <QtQml/qqmlregistration.h>

namespace views {

/// The real suggestions under the search field, whose searches the views' tests answer in place of the service: each
/// search starts at once, and a name of two letters or more finds accounts first. A leading "#" or "@" is no part of
/// the name searched for, and nobody goes by a name that begins with "nobody".
class SuggestionsStandIn : public Dravelin::ViewModel::SuggestionsList
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Suggestions)

public:
    SuggestionsStandIn();

    /// As the main view model after an edit by the user: clears the list, and searches for the typed name unless it is
    /// too short or a link.
    Q_INVOKABLE void fill(const QString& text);

    /// Shows `rows` as the search's answer: each a map of the row's type (a `StackType`), title, avatar and number of
    /// posts.
    Q_INVOKABLE void answer(const QVariantList& rows);

protected:
    std::shared_ptr<corvane::Controller> startSearch(const std::string& query, Answer answer) override;
};

} // namespace views
