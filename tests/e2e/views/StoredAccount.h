#pragma once

#include <support/qt/BusService.h>

#include <QString>

#include <optional>

namespace views {

/// What an earlier run left of the user's account, for the login that the views' test makes to find as a start of the
/// program does: the name and avatar in the settings, and the session in the secret store, where the desktop's keyring
/// may hold it and answer for it, refuse it or not answer at all. Make it before the login, and keep it while the
/// login lives.
class StoredAccount
{
public:
    /// What holds the session.
    enum class Keyring
    {
        /// The desktop has none: the session is in the file that stands in for it, and is read at once.
        Missing,
        /// The keyring holds it, and refuses to give it, as a locked one whose prompt was dismissed.
        Refusing,
        /// The keyring holds it, and takes every call and answers none, as one that waits for its password.
        Silent,
    };

    StoredAccount(const QString& name, const QString& avatarUrl, Keyring keyring = Keyring::Missing);

private:
    std::optional<support::BusService> m_keyring;
};

} // namespace views
