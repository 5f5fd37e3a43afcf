#pragma once

#include <QString>

namespace Feedback {

/// What the maker's feeds (messages, news, advertisements) may show. Their texts are rich text on purpose,
/// but only a few tags survive: bold, italic, line breaks and links to web pages over HTTPS, which a card opens in the
/// browser on a click. Pictures, styles, tables, fonts and every attribute but a link's address are dropped,
/// so that a text never fetches anything, never draws outside its card and cannot pass for the program's
/// own dialogs. Pictures that a feed names go only over verified HTTPS.
class FeedMarkup
{
public:
    /// The text with its markup cut down to the tags above, well-formed, its other text escaped.
    static QString sanitize(const QString& text);
    /// The address of a picture the feed names when it is an HTTPS one; empty otherwise.
    static QString pictureUrl(const QString& url);
};

} // namespace Feedback
