#pragma once

#include "database/DatabaseEntries.h"

#include <corvane/sqlite/Lock.h>

#include <functional>
#include <memory>

namespace corvane::sqlite {
class Connection;
}

namespace corvane::dravelin {

/// The endings of the journals that SQLite keeps beside the file: its own while the library is open, first, and that
/// of a change in the older form, which an interrupted one leaves.
inline constexpr const char* libraryJournalSuffixes[] = {"-wal", "-journal"};

/// The file was written by a newer program.
class DatabaseVersionDowngradingException : public std::exception
{
public:
    const char* what() const noexcept override
    {
        return "Attempt to downgrade database version. Database constructor failed";
    }
};

/// The media database. Any thread may call it; each operation is one transaction, and throws what SQLite refuses.
///
/// The file stays locked against other processes for as long as the object lives. Nothing else in this process may
/// open it meanwhile, since closing any descriptor of a file drops the process's locks on it.
class Database
{
public:
    /// Opens the file, and creates it or brings it up to date as needed. Only a missing file, or one with nothing in
    /// it, becomes a new library; what else is there is checked before anything writes to it. Throws `LibraryFault`
    /// for what the user can be told (in use, not writable, damaged, not a library), and
    /// `DatabaseVersionDowngradingException`. A failure leaves the file, and any journal beside it, as they were.
    static std::shared_ptr<Database> create(const std::string& path);

    // Rows come in no particular order.

    /// Hands every item row that can be read to `consume`, as it is read, in one pass over the table, and returns
    /// what the rows that it leaves out still tell.
    HeldItems loadMediaItems(const MediaItemConsumer& consume) const;
    DownloadSettingsEntries loadDownloadSettings() const;
    /// The settings rows whose key cannot be read, and which so cannot tell whose they are.
    std::size_t countUnusableDownloadSettings() const;
    std::vector<DatabaseSubscriptionEntry> loadSubscriptions() const;
    std::vector<DatabaseStorableMediaItemEntry> loadStorableMediaItems() const;

    // Each inserts a row that has no id yet, updates one that has, and returns the id.

    DatabaseId writeMediaItem(DatabaseDownloadableMediaItemEntry entry);
    DatabaseId writeStorableMediaItem(DatabaseStorableMediaItemEntry entry);
    /// What a write of a subscription does with its settings row.
    enum class SettingsRow
    {
        /// Its row is written, and gets the subscription's id.
        Write,
        /// Nothing is written: the stored row could not be read, and no other may stand beside it.
        Keep,
        /// A row that cannot be read, if there is one left, gives way to the one written.
        ReplaceUnusable,
    };
    DatabaseId writeSubscription(DatabaseSubscriptionEntry entry, DatabaseSubscriptionsDownloadSettingsEntry settings,
                                 SettingsRow settingsRow = SettingsRow::Write);

    /// The rows of a subscription and of its download settings, as `writeSubscription` takes them.
    using SubscriptionRows = std::pair<DatabaseSubscriptionEntry, DatabaseSubscriptionsDownloadSettingsEntry>;
    /// Asked before each subscription with the number written so far; false stops the writing.
    using Proceed = std::function<bool(std::size_t written)>;
    /// Inserts the rows of new subscriptions in one transaction, and returns their ids in the same order. Nothing is
    /// written when `proceed` stops it (it returns nothing then) or when SQLite refuses a row (it throws then).
    std::optional<std::vector<DatabaseId>> writeSubscriptions(std::vector<SubscriptionRows> rows,
                                                              const Proceed& proceed);

    /// Removes subscriptions with their settings and items, in one transaction. A file that this leaves more free than
    /// used is compacted.
    void removeSubscriptions(const std::vector<DatabaseId>& ids);
    void removeAllSingleMediaItems();
    void removeAllStorableMediaItems();

    /// Writes the journal back into the file and empties it, which waits for the disk, so that the connection's end
    /// has nothing left to write back: the end may come on any thread, with the last statement that a row still holds.
    void checkpointBeforeTheEnd();

protected:
    explicit Database(const std::string& path);

private:
    void setPragmas();
    void bringUpToDate();
    /// Gives a file that is more free than used its free pages back, outside any transaction.
    void compactIfMostlyFree(sqlite::Lock& lock);

    const std::shared_ptr<sqlite::Connection> m_connection;
};

} // namespace corvane::dravelin
