#pragma once

#include <QString>

#include <chrono>
#include <optional>

/// The desktop's keyring, for `SecretStore`. Each call blocks for `timeout` at most, without running the
/// caller's event loop, and fails at once where there is no keyring or an earlier call is still unanswered.
namespace Platform::Keyring {

/// Empty if there is no such entry or no keyring, nothing on a failure or when the keyring does not answer in time.
std::optional<QString> read(const QString& key, std::chrono::milliseconds timeout);

/// An empty value removes the entry.
bool write(const QString& key, const QString& value, std::chrono::milliseconds timeout);

} // namespace Platform::Keyring
