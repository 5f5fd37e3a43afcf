#pragma once

#include <corvane/downloader/MediaItem.h>

#include <map>

namespace views {

/// An item of the core's library, as a stack's view model is given one, with the facts that the test gives: its file
/// is a real one in the test's home, which the desktop opens and shows; its marks are kept in memory, as no database
/// is behind it.
class LibraryItemStandIn final : public corvane::dravelin::MediaItem
{
public:
    /// The facts of the item's post, which an item that is no post leaves as they are.
    struct Facts
    {
        corvane::dravelin::MediaType type = corvane::dravelin::MediaType::Video;
        corvane::dravelin::MediaSourceType source = corvane::dravelin::MediaSourceType::Feed;
        std::string filePath;
        std::string coverFilePath;
        std::string url;
        std::string author;
        std::string caption;
        std::int64_t postingDate = 0;
        std::uint64_t indexInPost = 0;
        std::uint64_t countInPost = 1;
    };

    explicit LibraryItemStandIn(Facts facts) : m_facts(std::move(facts)) {}

    corvane::dravelin::MediaType mediaType() const override { return m_facts.type; }
    corvane::dravelin::MediaSourceType sourceType() const override { return m_facts.source; }
    std::string filePath() const override { return m_facts.filePath; }
    std::string coverFilePath() const override { return m_facts.coverFilePath; }
    std::optional<std::int64_t> recordingDate() const override { return m_facts.postingDate; }
    std::optional<std::int64_t> height() const override { return 1920; }
    std::optional<std::int64_t> width() const override { return 1080; }

    std::string id() const override { return post().url; }
    std::string url() const override { return post().url; }
    std::string authorName() const override { return post().author; }
    std::string description() const override { return post().caption; }
    std::optional<std::int64_t> postingDate() const override { return post().postingDate; }
    std::uint64_t indexOfMediaInPublication() const override { return post().indexInPost; }
    std::uint64_t countOfMediaInPublication() const override { return post().countInPost; }

    std::string attribute(const std::string& key) const override;
    void setAttribute(const std::string& key, const std::string& value) override;

private:
    /// Throws for a watermark-free copy, as the core's item does.
    const Facts& post() const;

    const Facts m_facts;
    std::map<std::string, std::string> m_attributes;
};

} // namespace views
