#pragma once

#include <corvane/downloader/Subscription.h>

#include <map>

namespace views {

/// A subscription of the core's kind that no library holds: the stand-in of a subscription's stack reads through it
/// what the real stack reads of the core (its name, its sources, its counts, its attributes), and sets it as the test
/// asks. It has no items. GUI thread only.
class CoreSubscriptionStandIn : public corvane::dravelin::Subscription
{
public:
    CoreSubscriptionStandIn() = default;

    void setName(std::string name) { m_name = std::move(name); }
    void setType(corvane::dravelin::SubscriptionType type) { m_type = type; }
    void setPostCount(corvane::dravelin::MediaSourceType source, std::int64_t count);
    /// Adds the source to those that the subscription downloads, or takes it away.
    void setSource(corvane::dravelin::MediaSourceType source, bool downloaded);

    std::string name() const override { return m_name; }
    std::string id() const override { return {}; }
    std::string url() const override { return {}; }
    std::uint64_t downloadedMediaCount() const override { return std::uint64_t(mediaCount()); }
    std::int64_t subscribedDate() const override { return 0; }
    std::optional<std::int64_t> lastUpdateDate() const override { return std::nullopt; }
    std::optional<bool> isPrivate() const override { return std::nullopt; }
    std::string attribute(const std::string& key) const override;
    void setAttribute(const std::string& key, const std::string& value) override;

    corvane::dravelin::SubscriptionType type() const override { return m_type; }
    corvane::dravelin::MediaItemPtr avatar() const override { return nullptr; }
    corvane::dravelin::SharedMediaItems mediaItems() const override;
    std::int64_t mediaCount() const override;
    std::int64_t feedMediaCount() const override { return postCount(corvane::dravelin::MediaSourceType::Feed); }
    std::int64_t likedMediaCount() const override { return postCount(corvane::dravelin::MediaSourceType::Liked); }
    std::int64_t favoritesMediaCount() const override
    {
        return postCount(corvane::dravelin::MediaSourceType::Favorites);
    }
    std::int64_t postCount(corvane::dravelin::MediaSourceType source) const override;
    std::optional<bool> isLikedPrivate() const override { return std::nullopt; }
    std::optional<bool> isFavoritesPrivate() const override { return std::nullopt; }
    corvane::dravelin::DownloadSettings settings() const override { return m_settings; }
    void setSettings(corvane::dravelin::DownloadSettings settings) override { m_settings = std::move(settings); }
    bool settingsUnreadable() const override { return false; }
    std::string serializedAttributes() const override { return "{}"; }

private:
    std::string m_name;
    corvane::dravelin::SubscriptionType m_type = corvane::dravelin::SubscriptionType::User;
    corvane::dravelin::DownloadSettings m_settings;
    std::map<corvane::dravelin::MediaSourceType, std::int64_t> m_postCounts;
    std::map<std::string, std::string> m_attributes;
};

} // namespace views
