#pragma once

#include <corvane/advertisement/context.h>

#include <iosfwd>

namespace corvane::advertisement {

/// Reads the advertisement feed and returns the placements that are meant for this installation, in the feed's order.
/// Elements are known by their depth alone:
///
///     <feed>
///       <group region="us, gb" locale="*">
///         <section id="pelmora" os="linux-64" min-version="1.0.0.0" max-version="2.0.0.0">
///           <placement id="main">
///             <entry id="sale" rate="3"><url/><text/><bannerurl/></entry>
///
/// A filter that is missing or unreadable, on either side, lets everything pass.
/// Throws `boost::property_tree::xml_parser_error` for a malformed document, and for one nested deeper than 64
/// levels or holding more than 100,000 elements, which no real feed does.
details::contexts parseConfig(std::istream& input, const std::string& applicationId, const std::string& platform,
                              const std::string& version, const std::string& region, const std::string& locale);

} // namespace corvane::advertisement
