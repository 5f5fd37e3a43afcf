#pragma once

#include <corvane/tiktok/receiver/ContentSource.h>

namespace corvane::tiktokreceiver {

/// A list behind a tab of the user's own page. All its packs come from the answers captured for `Type`.
template <ContentSourceType Type>
class TabContentSource : public ContentSource
{
public:
    TabContentSource(const std::weak_ptr<Core>& core, ContentSourceDescription description, WorkingSessionId session)
        : ContentSource(core, withType(std::move(description)), session)
    {}

private:
    static ContentSourceDescription withType(ContentSourceDescription description)
    {
        description.type = Type;
        return description;
    }
};

using LikedContentSource = TabContentSource<ContentSourceType::Liked>;
using FavoritesContentSource = TabContentSource<ContentSourceType::Favorites>;

} // namespace corvane::tiktokreceiver
