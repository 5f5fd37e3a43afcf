#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Feedback {

/// Bounds on the feeds from the maker's servers, checked before a feed is read into memory, so that a feed
/// nested without end or holding millions of items is refused at once instead of taking the memory and the
/// time of the program. Both checks are plain functions, for a worker thread.
class FeedGuard
{
public:
    /// Deeper than any real feed.
    static constexpr int maxDepth = 64;
    /// XML elements, or JSON values, in one feed: far more than any real feed holds.
    static constexpr int maxItems = 100000;
    /// The bytes of one XML feed, a hundred times those of a real one.
    static constexpr qsizetype maxXmlBytes = 8 << 20;

    /// Why an XML feed is refused: too large, too deep or too many elements; empty for one within bounds (a feed
    /// that is not well-formed is left to its reader).
    static QString xmlRefusal(const QByteArray& feed);
    /// Why an XML feed larger than `maxXmlBytes` is refused, also where its download was stopped at that bound.
    static QString xmlSizeRefusal();
    /// Parses a JSON feed within bounds. Null when it is refused (`refusal` tells why) or not JSON
    /// (`parseError` tells the parser's text).
    static nlohmann::json parseJson(const std::string& feed, QString& refusal, QString& parseError);
};

} // namespace Feedback
