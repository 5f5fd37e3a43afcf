/*
 * Keeps the counts, sources and attributes that a test sets, and answers the readers from them.
 */
#include "CoreSubscriptionStandIn.h"

namespace views {

using corvane::dravelin::MediaSourceType;

void CoreSubscriptionStandIn::setPostCount(MediaSourceType source, std::int64_t count)
{
    m_postCounts[source] = count;
}

void CoreSubscriptionStandIn::setSource(MediaSourceType source, bool downloaded)
{
    if (downloaded)
        m_settings.sources.insert(source);
    else
        m_settings.sources.erase(source);
}

std::string CoreSubscriptionStandIn::attribute(const std::string& key) const
{
    const auto found = m_attributes.find(key);
    return found == m_attributes.end() ? std::string() : found->second;
}

void CoreSubscriptionStandIn::setAttribute(const std::string& key, const std::string& value)
{
    // An empty value erases the key, which reads the same, as a missing attribute is given as an
    // empty string.
    if (value.empty())
        m_attributes.erase(key);
    else
        m_attributes[key] = value;
}

corvane::dravelin::SharedMediaItems CoreSubscriptionStandIn::mediaItems() const
{
    // An empty list, not a null pointer, so callers can go through it.
    return std::make_shared<const std::vector<corvane::dravelin::MediaItemPtr>>();
}

std::int64_t CoreSubscriptionStandIn::mediaCount() const
{
    std::int64_t count = 0;
    // Summed at each call, so it follows setPostCount: 3 in Feed and 2 in Liked give 5.
    for (const auto& [source, posts] : m_postCounts)
        count += posts;
    return count;
}

std::int64_t CoreSubscriptionStandIn::postCount(MediaSourceType source) const
{
    const auto found = m_postCounts.find(source);
    return found == m_postCounts.end() ? 0 : found->second;
}

} // namespace views
