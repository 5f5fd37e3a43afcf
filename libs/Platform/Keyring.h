#pragma once

#include <QString>

#include <chrono>
#include <optional>

/// The desktop's keyring, for `SecretStore`. Each call blocks for `timeout` at most, without running the
/// caller's event loop, and fails at once where there is no keyring or an earlier call is still unanswered.
namespace Platform::Keyring {

/// What a call gave.
struct Reading
{
    /// Empty if there is no such entry or no keyring; nothing where the keyring refused or did not answer in time.
    std::optional<QString> secret;
    /// The keyring answered with an error, as a locked one does whose prompt was dismissed, rather than not at all.
    bool refused = false;
    /// The desktop offers no keyring at all.
    bool absent = false;
};

/// How a write ended.
enum class Writing
{
    Taken,
    /// The desktop offers no keyring.
    NoKeyring,
    /// The keyring answered with an error.
    Refused,
    /// The keyring did not answer in time, or an earlier call is still unanswered.
    Unanswered,
};

Reading read(const QString& key, std::chrono::milliseconds timeout);

/// An empty value removes the entry.
Writing write(const QString& key, const QString& value, std::chrono::milliseconds timeout);

} // namespace Platform::Keyring
