#pragma once

#include <corvane/downloader/DownloadSettings.h>
#include <corvane/downloader/MediaItem.h>

#include <vector>

namespace corvane::subscriptiondownloader {

/// The steps of one run of a subscription, in the order in which they are reported.
enum class SubscriptionLoadState : std::int32_t
{
    InLine = 0,    ///< First in every run. The subscription is in the database from now on.
    Cooldown = 1,  ///< The run is next, and waits for a random time. May be left out, or repeated.
    Receiving = 2, ///< Left out when the run is stopped before its turn.
    Finished = 3,  ///< Last in every run, with its result.
};

/// A source that is checked again and again, as far as a list of subscriptions needs to know it.
/// Any thread may call it. Dates are seconds since 1970 and texts are UTF-8.
class Subscription
{
public:
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    virtual ~Subscription() = default;

    virtual std::string name() const = 0;
    /// The source's id at the service. May be empty, except for a track.
    virtual std::string id() const = 0;
    /// The source's page.
    virtual std::string url() const = 0;
    /// The number of complete media items, avatars included.
    virtual std::uint64_t downloadedMediaCount() const = 0;
    virtual std::int64_t subscribedDate() const = 0;
    /// The end of the last run, whatever its result.
    virtual std::optional<std::int64_t> lastUpdateDate() const = 0;
    /// Absent while it is not known, and for anything but an account.
    virtual std::optional<bool> isPrivate() const = 0;

    /// Empty when the key is absent.
    virtual std::string attribute(const std::string& key) const = 0;
    /// An empty value removes the key. A change is written to the database before this returns.
    virtual void setAttribute(const std::string& key, const std::string& value) = 0;

protected:
    Subscription() = default;
};

} // namespace corvane::subscriptiondownloader

namespace corvane::dravelin {

/// An account, a hashtag or a track, with the media items that have been downloaded from it.
class Subscription : public subscriptiondownloader::Subscription
{
public:
    virtual SubscriptionType type() const = 0;
    /// Empty until an avatar has been downloaded.
    virtual MediaItemPtr avatar() const = 0;
    /// The complete items, avatars included, in no particular order. Every caller shares the same list until the
    /// items change, so that listing a large subscription copies nothing.
    virtual SharedMediaItems mediaItems() const = 0;

    /// The sum of the three counts below, which is what the depth limit measures.
    virtual std::int64_t mediaCount() const = 0;
    virtual std::int64_t feedMediaCount() const = 0;
    virtual std::int64_t likedMediaCount() const = 0;
    virtual std::int64_t favoritesMediaCount() const = 0;
    /// The posts among the complete items of one source, as `startsPost` counts them: a photo post is one post
    /// however many of its pictures were saved.
    virtual std::int64_t postCount(MediaSourceType source) const = 0;

    virtual std::optional<bool> isLikedPrivate() const = 0;
    virtual std::optional<bool> isFavoritesPrivate() const = 0;

    virtual DownloadSettings settings() const = 0;
    /// Takes effect at once; the change is written to the database soon after, off the calling thread, and the
    /// library's close waits for it. Throws `std::runtime_error` if the dates differ, unless the stored settings could
    /// not be read: then any settings replace them.
    virtual void setSettings(DownloadSettings settings) = 0;
    /// The stored settings could not be read. Until they are set again, `settings` gives the defaults, and the
    /// subscription may not be updated.
    virtual bool settingsUnreadable() const = 0;

    /// All attributes, as the text of a JSON object.
    virtual std::string serializedAttributes() const = 0;
};

using SubscriptionPtr = std::shared_ptr<Subscription>;

} // namespace corvane::dravelin
