/*
 * Keeps an item's marks in memory and guards the facts that only a post has.
 */
#include "LibraryItemStandIn.h"

#include <stdexcept>

namespace views {

std::string LibraryItemStandIn::attribute(const std::string& key) const
{
    const auto found = m_attributes.find(key);
    return found == m_attributes.end() ? std::string() : found->second;
}

void LibraryItemStandIn::setAttribute(const std::string& key, const std::string& value)
{
    if (value.empty())
        m_attributes.erase(key);
    else
        m_attributes[key] = value;
}

const LibraryItemStandIn::Facts& LibraryItemStandIn::post() const
{
    // The id, link, author and caption are read through here, so they throw for a copy; its file
    // paths and type don't.
    if (m_facts.source == corvane::dravelin::MediaSourceType::WithoutWatermark)
        throw std::runtime_error("a watermark-free copy has no post");
    return m_facts;
}

} // namespace views
