#pragma once

#include "receivers/ContentReceiver.h"

#include <unordered_set>

namespace corvane::dravelin {

/// The walk through an account's feed, from its newest post down, within the subscription's date bounds. If the last
/// walk left nothing missing, it ends at the first post that is older than the newest one downloaded.
class UserContentReceiver : public ContentReceiver
{
public:
    static std::shared_ptr<ContentReceiver> create(Task task);

protected:
    explicit UserContentReceiver(Task task);

private:
    std::vector<IndividualMediaItem> processPublications(Publications page) override;
    bool barrierReached() const override;
    void withdrawCompletionMark() override;
    void leaveMarks(ContentReceivingResult walkResult) override;

    /// Whether a post of that date, and so every later one, is of no interest. Notes and logs the reason.
    bool endsWalk(std::int64_t createTime);
    void notePendingPostsPassed(bool reachedEnd);
    void markWholeWalk();
    void markWalkCutShort();
    std::optional<std::int64_t> boundReached() const;

    const DownloadSettings m_settings;
    const std::optional<std::int64_t> m_fullyDownloadedAfterTimestamp;
    const Logger m_log = coreLogger("UserContentReceiver");
    bool m_fromDateReached = false;
    bool m_fullyDownloadedTimestampReached = false;
    /// The items of the posts with media that the walk has been given.
    std::unordered_set<std::string> m_metIds;
};

} // namespace corvane::dravelin
