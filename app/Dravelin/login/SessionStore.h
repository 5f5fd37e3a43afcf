#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Dravelin::ViewModel {

/// The session cookies, kept in `Platform::SecretStore` and read and written on a thread of their own: the keyring may
/// take long to answer, or first ask the user to unlock it. The settings remember whether a session is stored, so that
/// nobody who never signed in is asked at all. Reads and writes run in the order asked, so a read sees every write
/// asked before it. Call from the GUI thread.
class SessionStore
{
public:
    /// The session as far as it is known without asking the secret store: none while that must be asked. An older
    /// release left no mark; there a session may be stored if the account has a name.
    static std::optional<QString> knownSession(bool accountNamed);
    /// Calls `done` with the stored session, later in the thread of `context`, unless that is gone by then. Nothing
    /// where the keyring did not answer: a session may then well be stored.
    static void read(QObject* context, std::function<void(const std::optional<QString>& session)> done);
    /// An empty session removes the stored one.
    static void write(const QString& session);
    /// Returns once the writes asked so far are done.
    static void waitForWrites();
};

} // namespace Dravelin::ViewModel
