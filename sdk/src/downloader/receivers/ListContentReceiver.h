#pragma once

#include "receivers/ContentReceiver.h"

#include <unordered_set>

namespace corvane::dravelin {

/// The walk through an account's liked or favourite list, which is in the order of adding and not of posting. If the
/// last walk left nothing missing, it ends with the first page that holds an item which that walk has seen.
class ListContentReceiver : public ContentReceiver
{
public:
    /// `source` is `Liked` or `Favorites`.
    static std::shared_ptr<ContentReceiver> create(Task task, MediaSourceType source);

protected:
    ListContentReceiver(Task task, MediaSourceType source);

private:
    std::vector<IndividualMediaItem> processPublications(Publications page) override;
    bool barrierReached() const override;
    void withdrawCompletionMark() override;
    void leaveMarks(ContentReceivingResult walkResult) override;

    bool isLiked() const { return sourceType() == MediaSourceType::Liked; }
    void setCompletionMark(bool value);

    const bool m_wasComplete;
    std::unordered_set<std::string> m_seenIds;
    bool m_knownItemReached = false;
};

} // namespace corvane::dravelin
