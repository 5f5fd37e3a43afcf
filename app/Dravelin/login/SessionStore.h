#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Dravelin::ViewModel {

/// The session cookies, kept in `Platform::SecretStore` and read and written on a thread of their own: the keyring may
/// take long to answer, or first ask the user to unlock it. The settings remember whether a session is stored, so that
/// nobody who never signed in is asked at all. Reads and writes run in the order asked, so a read sees every write
/// asked before it. A write that the end of the run gave up on is marked in the settings, for the next start to know.
/// Call from the GUI thread.
class SessionStore
{
public:
    /// The session as far as it is known without asking the secret store: none while that must be asked. An older
    /// release left no mark; there a session may be stored if the account has a name. A sign-out that the last run
    /// could not finish is finished now.
    static std::optional<QString> knownSession(bool accountNamed);
    /// True where the last run ended before the keyring took the session of a sign-in: the store may hold none, or
    /// an older one.
    static bool lastSessionLost();
    /// Calls `done` with the stored session, later in the thread of `context`, unless that is gone by then. Nothing
    /// where the keyring refused or did not answer within `keyringTimeout`: a session may then well be stored.
    /// `refused` tells which.
    static void read(QObject* context, std::chrono::milliseconds keyringTimeout,
                     std::function<void(const std::optional<QString>& session, bool refused)> done);
    /// An empty session removes the stored one. A removal that the store refused is asked again at the next start.
    static void write(const QString& session);
    /// Called in the thread of `context` for each write that the store refused, while `context` lives, with the
    /// session that was to be written and the store's words for why it was not: the file and the system's cause.
    static void setFailureHandler(QObject* context,
                                  std::function<void(const QString& session, const QString& cause)> failed);
    /// Waits up to `limit` for the writes asked so far; false if one is not done by then. The end of a run waits
    /// `quitLimit` at most, since the keyring may not answer at all.
    static bool waitForWrites(std::chrono::milliseconds limit);
    static constexpr std::chrono::milliseconds quitLimit = std::chrono::milliseconds(1'500);
};

} // namespace Dravelin::ViewModel
