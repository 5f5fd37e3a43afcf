#pragma once

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Notification {

/// What is kept of a notification between runs.
struct StorageEntry
{
    std::optional<boost::uuids::uuid> id;
    std::string title;
    std::string description;
    std::int32_t type = 0;
    /// In seconds since 1970.
    std::int64_t timestamp = 0;
};

/// Keeps notifications between runs. Every call is synchronous and may wait for the disk, and logs its failure
/// instead of throwing.
class Storage
{
public:
    virtual ~Storage() = default;

    /// Stores the entry under its id, or under a new one if it has none; returns the id.
    virtual boost::uuids::uuid add(const StorageEntry& entry) = 0;
    virtual std::vector<StorageEntry> load() = 0;
    /// Adds an entry that has no id.
    virtual boost::uuids::uuid update(const StorageEntry& entry) = 0;
    virtual void remove(const boost::uuids::uuid& id) = 0;
    virtual void clear() = 0;
    /// Brings the schema from one version to another.
    virtual void migrate(int fromVersion, int toVersion) = 0;
};

} // namespace Notification
