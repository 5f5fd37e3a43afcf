#pragma once

#include <QUuid>

#include <optional>

namespace Feedback {

/// Where the viewing state of each news story outlives the run.
class NewsStorage
{
public:
    virtual ~NewsStorage() = default;

    /// Nothing for a story never stored. Failures are thrown.
    virtual std::optional<int> state(const QUuid& id) = 0;
    /// Failures are logged, never thrown.
    virtual void setState(const QUuid& id, int state) = 0;
    virtual void migrate(int fromVersion, int toVersion) = 0;
};

} // namespace Feedback
