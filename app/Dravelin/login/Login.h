#pragma once

#include <AppUtils/AuthState.h>
#include <Platform/SecretStore.h>
#include <corvane/downloader/Results.h>
#include <corvane/runtime/Controller.h>

#include <QObject>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class QWebEngineProfile;

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Authentication {
class TikTokService;
}

namespace Dravelin::ViewModel {

/// Signs the user in to their own account inside the application, so that the core reaches private accounts and the
/// user's liked and favourite posts. The session outlives restarts in the secret store, which is read in the background
/// at the first start of a core: the state is `LoadState` until then, and where the keyring does not answer,
/// `sessionOutOfReach` says so and `retryRestore` asks again. GUI thread only.
class Login : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginViewModel)
    QML_UNCREATABLE("The login belongs to the main view model")
    /// As the window shows it, on one line: see `shownUsername`.
    Q_PROPERTY(QString username READ shownUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY avatarUrlChanged)
    Q_PROPERTY(AppUtils::Qml::AuthStateNamespace::AuthState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool sessionOutOfReach READ sessionOutOfReach NOTIFY stateChanged)
    Q_PROPERTY(bool keyringRefused READ keyringRefused NOTIFY stateChanged)

public:
    /// A keyring that has not answered a read of the session within `keyringTimeout` is out of reach.
    explicit Login(std::chrono::milliseconds keyringTimeout = Platform::SecretStore::defaultKeyringTimeout);
    ~Login() override;

    /// Restores the stored account into a core that has just been built. The core must outlive this object's use
    /// of it; a gone core is skipped. While the secret store is read, the core has a signed-out account, and
    /// `restoring` is true until `accountRestored`; the core may load meanwhile.
    void init(const std::weak_ptr<corvane::dravelin::ApplicationContext>& context);
    bool restoring() const { return m_restoring; }

    /// The account's name as the service gives it.
    QString username() const { return m_username; }
    /// The same as one line of the window: the service's text may hold line ends and control characters.
    QString shownUsername() const;
    QString avatarUrl() const { return m_avatarUrl; }
    AppUtils::Qml::AuthState state() const { return m_state; }
    /// A session may be stored, but the keyring did not answer when asked for it: the user shows as signed out.
    bool sessionOutOfReach() const { return m_sessionOutOfReach; }
    /// With `sessionOutOfReach`: the keyring answered, with a refusal, rather than not at all.
    bool keyringRefused() const { return m_keyringRefused; }

    /// Asks the keyring for the stored session again, after it did not answer.
    Q_INVOKABLE void retryRestore();

    /// Opens the sign-in window when signed out, and signs out otherwise.
    Q_INVOKABLE void toggleLogin();

signals:
    void avatarUrlChanged();
    void usernameChanged();
    void stateChanged();
    /// The stored session has been read and the last core given to `init` has it.
    void accountRestored();

private slots:
    void onAuthenticationCompleted();

private:
    void logIn();
    void logOut();
    void handleAuthorisationResult(corvane::dravelin::AuthorisationResult result);
    void setUsername(const QString& username);
    void setAvatarUrl(const QString& avatarUrl);
    void setState(AppUtils::Qml::AuthState state);
    void loadAccountFromSettings();
    void readSession();
    void onSessionRead(const std::optional<QString>& session, bool refused);
    void restoreAccount();
    void installAccount(const QString& session);
    void saveSession(const QString& session);
    void logOutIfSessionEnded(const QString& session);
    /// Tells that the secret store refused the session, or its removal at a sign-out, and why.
    void showSessionNotStored(const QString& session, const QString& cause);
    /// Offers to log in again, saying why the user is logged out.
    void showLoggedOutNotification(const QString& description);

    const std::chrono::milliseconds m_keyringTimeout;
    std::unique_ptr<QWebEngineProfile> m_profile;
    QString m_avatarUrl;
    QString m_username;
    QSharedPointer<Authentication::TikTokService> m_authService;
    AppUtils::Qml::AuthState m_state = AppUtils::Qml::AuthState::LoggedOutState;
    std::shared_ptr<corvane::Controller> m_logInController;
    std::weak_ptr<corvane::dravelin::ApplicationContext> m_applicationContext;
    /// As last read or written, once known.
    std::optional<QString> m_session;
    bool m_restoring = false;
    bool m_sessionOutOfReach = false;
    bool m_keyringRefused = false;
    /// The last run ended before the keyring took the session of a sign-in; told once the store has been read.
    bool m_lastSessionLost = false;
};

} // namespace Dravelin::ViewModel
