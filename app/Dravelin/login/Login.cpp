/*
 * Keeps the user's TikTok session and tells the rest of the program whether the user is signed in,
 * signed out or not yet known. At the start init asks SessionStore for the session, and
 * restoreAccount hands it to the core. A sign-in collects cookies in a web window,
 * onAuthenticationCompleted saves them and passes them to the core, and the verdict arrives in
 * handleAuthorisationResult. Later changes of name, avatar and cookies come through the callbacks
 * set in installAccount. An m_session without a value means that the session is unknown, while an
 * empty string means signed out.
 */
#include <Dravelin/login/Login.h>

#include <Authentication/AuthView.h>
#include <Authentication/TikTokService.h>
#include <Base/core/Dispatch.h>
#include <Base/core/EndDeadline.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/text/Transform.h>
#include <Dravelin/login/SessionStore.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/webengine/CookieUtils.h>
#include <corvane/webengine/EngineAvailability.h>

#include <QApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWindow>

namespace Dravelin::ViewModel {
namespace {

using AppUtils::Qml::AuthState;
using corvane::dravelin::AuthorisationResult;

// The setters below write these two, and loadAccountFromSettings reads them back at the next
// start.
constexpr char avatarUrlKey[] = "Settings/AvatarUrl";
constexpr char usernameKey[] = "Settings/Username";
constexpr char showLoginAdvertKey[] = "Advertising/ShowLogin";
// The notices that tell that the user is logged in go with the sign-out, and those that tell that the user is
// logged out with the next sign-in: they would tell of what is no longer so.
constexpr char loggedInNoticeKey[] = "Login/Completed";
constexpr char sessionNotStoredNoticeKey[] = "Login/NotStored";
constexpr char loggedOutNoticeKey[] = "Login/LoggedOut";
constexpr char sessionNotRemovedNoticeKey[] = "Login/NotRemoved";

// What a failed sign-in says in three places: the log, the notice and the analytics event. An
// empty log text means that no log line is written.
struct Outcome
{
    QString log;
    QString description;
    QString label;
};

Outcome failure(AuthorisationResult result)
{
    switch (result) {
    case AuthorisationResult::InvalidSession:
        return {"Invalid Session", Login::tr("Couldn't log in to the account. Invalid session."),
                "failed | invalid session"};
    case AuthorisationResult::InfoReceivingError:
        return {"Info Receiving Error", Login::tr("Couldn't log in to the account. Info receiving error."),
                "failed | info receiving error"};
    case AuthorisationResult::UnexpectedError:
        return {"Unexpected Error", Login::tr("Couldn't log in to the account. Unexpected error."),
                "failed | unexpected error"};
    // The caller deals with these two before it asks for a failure. They are listed instead of a
    // default, so that a compiler can warn of a result without a case.
    case AuthorisationResult::Succeeded:
    case AuthorisationResult::Cancelled:
        break;
    }
    // A result without a text of its own still gets a label: number 9 would give "failed | error
    // 9", with the log and the description left empty.
    return {{}, {}, QString("failed | error %1").arg(static_cast<int>(result))};
}

// Without a notification center the notice is dropped. A notice pushed without a key is one that
// closeNoticeOfTheOtherState cannot close.
void push(Notification::NotificationData data, const QString& key = {})
{
    if (auto* center = Notification::Center::instance())
        center->pushNotification(std::move(data), key);
}

/// Closes the notices that tell of the other state than `state`, if they are on show.
void closeNoticeOfTheOtherState(AuthState state)
{
    auto* center = Notification::Center::instance();
    if (!center || state == AuthState::LoadState)
        return;
    const bool loggedIn = state == AuthState::LoggedInState;
    center->closeNotification(loggedIn ? loggedOutNoticeKey : loggedInNoticeKey);
    center->closeNotification(loggedIn ? sessionNotRemovedNoticeKey : sessionNotStoredNoticeKey);
}

} // namespace

// A profile starts the web engine, which ends the process where it cannot start.
Login::Login(std::chrono::milliseconds keyringTimeout)
    : m_keyringTimeout(keyringTimeout),
      m_profile(corvane::webengine::whyEngineCannotStart().empty() ? std::make_unique<QWebEngineProfile>() : nullptr)
{}

Login::~Login()
{
    // The service watches the profile's cookies, so it goes first.
    m_authService.reset();
    // A sign-out just before the end must not sign the next start in, yet a keyring that does not answer must not
    // hold the end, whose other waits share its deadline: the next start learns of a write given up from its mark.
    if (!SessionStore::waitForWrites(Base::EndDeadline::remaining(SessionStore::quitLimit)))
        Base::Log::warning("Login", "The keyring did not take the session before the end");
}

void Login::init(const std::weak_ptr<corvane::dravelin::ApplicationContext>& context)
{
    // Set before the store is first asked for anything here, so that a failure from then on
    // reaches the user.
    SessionStore::setFailureHandler(
        this, [this](const QString& session, const QString& cause) { showSessionNotStored(session, cause); });
    m_applicationContext = context;
    // Comes before knownSession, which is told whether a username is stored, and before
    // installAccount, which passes the name and the avatar to the core.
    loadAccountFromSettings();
    // Keeps the browser's cookies in memory only; the session is kept across runs by SessionStore.
    if (m_profile)
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_lastSessionLost = SessionStore::lastSessionLost();
    if (!m_session)
        m_session = SessionStore::knownSession(/*accountNamed=*/!m_username.isEmpty());
    // A session that is known at once, even an empty one, needs no read, and accountRestored is
    // not emitted on this path.
    if (m_session)
        return restoreAccount();

    // Signed out for the core until the store answers, as it needs an account meanwhile.
    installAccount({});
    readSession();
}

void Login::retryRestore()
{
    // An empty session is an answer too, so only an unknown one is read again.
    if (!m_session)
        readSession();
}

void Login::readSession()
{
    m_sessionOutOfReach = false;
    m_keyringRefused = false;
    setState(AuthState::LoadState);
    // A read that is already running answers for this call as well. A second call therefore resets
    // the flags and the state but does not start another read.
    if (std::exchange(m_restoring, true))
        return;
    SessionStore::read(this, m_keyringTimeout, [this](const std::optional<QString>& session, bool refused) {
        onSessionRead(session, refused);
    });
}

void Login::onSessionRead(const std::optional<QString>& session, bool refused)
{
    m_restoring = false;
    // A sign-in or a sign-out meanwhile knows better than the store did.
    if (!m_session) {
        // There are three answers: cookies sign the user in, an empty string signs them out, and
        // no value leaves them signed out with the session out of reach, so that retryRestore can
        // ask again.
        m_session = session;
        m_sessionOutOfReach = !session;
        m_keyringRefused = !session && refused;
        if (session)
            restoreAccount();
        else
            setState(AuthState::LoggedOutState);
        emit stateChanged();
        // The exchange comes first in the condition, so the mark is used up by this answer even if
        // no notice follows. With cookies at hand the user is signed in, and without a value
        // nothing is known to be lost.
        if (std::exchange(m_lastSessionLost, false) && session && session->isEmpty())
            showLoggedOutNotification(tr("The last run ended before the keyring had stored your login, so you are "
                                         "logged out. Do you want to log in again?"));
    }
    // Emitted whatever the answer was, also when it was ignored, so that a listener learns that
    // the read is over.
    emit accountRestored();
}

void Login::restoreAccount()
{
    // Needs an m_session with a value; both callers make sure of it.
    setState(m_session->isEmpty() ? AuthState::LoggedOutState : AuthState::LoggedInState);
    installAccount(*m_session);
}

void Login::installAccount(const QString& session)
{
    const auto core = m_applicationContext.lock();
    if (!core)
        return;
    using Base::Dispatch;
    // The callbacks are matched by position and take the same type, so swapping two of them would
    // still compile. Each is moved to this object's thread, where the members can be changed
    // without a lock.
    corvane::dravelin::AccountCallbacks callbacks{
        Dispatch::executableInContextThread(this,
                                            [this](std::string name) { setUsername(QString::fromStdString(name)); }),
        Dispatch::executableInContextThread(
            this, [this](std::string avatarUrl) { setAvatarUrl(QString::fromStdString(avatarUrl)); }),
        Dispatch::executableInContextThread(this,
                                            [this](std::string cookies) {
                                                const QString session = QString::fromStdString(cookies);
                                                saveSession(session);
                                                logOutIfSessionEnded(session);
                                            }),
    };
    auto storer = std::make_unique<corvane::webengine::CookiesStorer>();
    for (const corvane::webengine::Cookie& cookie : corvane::webengine::utils::parseCookies(session.toStdString()))
        storer->addCookie(cookie);
    core->initAccount(m_username.toStdString(), m_avatarUrl.toStdString(), std::move(storer), std::move(callbacks));
}

void Login::toggleLogin()
{
    // Everything but the signed-out state leads to logOut, the loading state included.
    if (m_state == AuthState::LoggedOutState)
        logIn();
    else
        logOut();
}

void Login::onAuthenticationCompleted()
{
    if (!m_authService)
        return;
    // The log-in window was given the same shared pointer, so the reset below need not destroy the
    // service. Without the disconnect, a later signal could come back here.
    m_authService->disconnect();
    std::unique_ptr<corvane::webengine::CookiesStorer> storer = m_authService->takeCookiesStorer();
    m_authService.reset();
    // Without cookies there was no sign-in, and the state is still the one from before the window
    // opened.
    if (!storer || storer->isEmpty())
        return;

    setState(AuthState::LoadState);
    // Saved before the core has judged the cookies; handleAuthorisationResult replaces them with
    // an empty session if they are not accepted. From here on m_session has a value, so the answer
    // of a read still under way is ignored.
    saveSession(QString::fromStdString(corvane::webengine::utils::serializeCookies(storer->cookies())));
    const auto core = m_applicationContext.lock();
    if (!core) {
        handleAuthorisationResult(AuthorisationResult::UnexpectedError);
        return;
    }
    m_logInController = core->logIn(
        std::move(storer),
        Base::Dispatch::executableInContextThread(this, Base::Dispatch::bind(&Login::handleAuthorisationResult, this)));
}

void Login::logIn()
{
    // An offer to log in again may still show once the user has.
    if (m_state != AuthState::LoggedOutState)
        return;
    if (!m_profile) {
        push({.type = Notification::NotificationType::Error,
              .title = tr("Authorization failed"),
              .description =
                  tr("Logging in needs the built-in web browser, which cannot start. %1")
                      .arg(QString::fromStdString(corvane::webengine::whyEngineCannotStart()).toHtmlEscaped())});
        return;
    }
    // Cookies of an earlier attempt stay in the profile while it lives, and would carry over into
    // this one.
    m_profile->cookieStore()->deleteAllCookies();
    m_authService = QSharedPointer<Authentication::TikTokService>::create(m_profile.get(), QString());
    m_authService->connectCookieStore();
    connect(m_authService.data(), &Authentication::AuthService::accepted, this, &Login::onAuthenticationCompleted);
    // The main window is no widget, so the log-in window has no parent that would take the keyboard back.
    const QPointer<QWindow> opener = QGuiApplication::focusWindow();
    Authentication::AuthView view(m_authService, QApplication::activeWindow());
    view.logIn();
    // Runs its own event loop, in which onAuthenticationCompleted may already release
    // m_authService, and in which the opener may be destroyed. If the window is closed without a
    // sign-in, the service stays until the next logIn replaces it.
    view.exec();
    if (opener)
        opener->requestActivate();
}

void Login::logOut()
{
    // The state changes before the core is told. If the core then reports empty cookies,
    // logOutIfSessionEnded finds the user already signed out and does not call it an unexpected
    // logout.
    setState(AuthState::LoggedOutState);
    if (const auto core = m_applicationContext.lock())
        core->logOut();
}

// Ends the loading state that onAuthenticationCompleted began: a success leads to the signed-in
// state, and every other result to the signed-out one.
void Login::handleAuthorisationResult(AuthorisationResult result)
{
    Notification::NotificationData data;
    QString label;
    if (result == AuthorisationResult::Succeeded) {
        data.type = Notification::NotificationType::Done;
        data.title = tr("Authorization completed");
        data.description = tr("You are logged in as %1").arg(shownUsername().toHtmlEscaped());
        // It tells what is so now, not what happened: the full list keeps no such notice after it.
        data.persistent = false;
        // The setState that follows closes only the notices of the signed-out state, so this one
        // stays on show.
        push(std::move(data), loggedInNoticeKey);
        setState(AuthState::LoggedInState);
        Base::Log::info("Login", "Authorization success");
        label = "succeeded";
    } else if (result == AuthorisationResult::Cancelled) {
        Base::Log::info("Login", "Cancelled");
        setState(AuthState::LoggedOutState);
        label = "cancelled";
    } else {
        const Outcome outcome = failure(result);
        if (!outcome.log.isEmpty())
            Base::Log::info("Login", outcome.log);
        data.type = Notification::NotificationType::Error;
        data.title = tr("Authorization failed");
        data.description = outcome.description;
        // Pushed without a key, so the change to the signed-out state below does not close it.
        push(std::move(data));
        setState(AuthState::LoggedOutState);
        label = outcome.label;
    }
    // A session that the core did not accept must not make the next start look signed in.
    if (result != AuthorisationResult::Succeeded)
        saveSession({});
    // Any result, a cancelled one included, ends the offer to sign in, which the advertising code
    // reads under the same key.
    Base::SettingsWriter::setValue(showLoginAdvertKey, false);
    Feedback::Analytics::addEvent("Authentication", "Authenticate", label);
}

QString Login::shownUsername() const
{
    return Base::Transform::lineText(m_username);
}

void Login::setUsername(const QString& username)
{
    m_username = username;
    Base::SettingsWriter::setValue(usernameKey, username);
    emit usernameChanged();
}

void Login::setAvatarUrl(const QString& avatarUrl)
{
    m_avatarUrl = avatarUrl;
    Base::SettingsWriter::setValue(avatarUrlKey, avatarUrl);
    emit avatarUrlChanged();
}

void Login::saveSession(const QString& session)
{
    m_sessionOutOfReach = false;
    m_keyringRefused = false;
    // Writes only on a change. An unknown session differs from every string, so even an empty one
    // is then written, while saving the same cookies twice writes once.
    if (std::exchange(m_session, session) != session)
        SessionStore::write(session);
}

void Login::setState(AuthState state)
{
    // Assigned before the signal, so that listeners read the new state. There is no check for an
    // equal state, so each call emits.
    m_state = state;
    closeNoticeOfTheOtherState(state);
    emit stateChanged();
}

void Login::loadAccountFromSettings()
{
    // Goes through the setters so that the views are told, which also writes the values just read
    // back to the settings.
    setAvatarUrl(Base::SettingsWriter::value(avatarUrlKey).toString());
    setUsername(Base::SettingsWriter::value(usernameKey).toString());
}

void Login::logOutIfSessionEnded(const QString& session)
{
    // Empty cookies are a surprise only while signed in. During a sign-in or after logOut they
    // need no notice.
    if (!session.isEmpty() || m_state != AuthState::LoggedInState)
        return;
    setState(AuthState::LoggedOutState);
    setAvatarUrl({});
    // The cookie callback has already saved the empty session by now, so this call finds no change
    // and writes nothing more.
    saveSession({});
    showLoggedOutNotification(tr("You've been logged out of your account. Do you want to log in again?"));
}

void Login::showSessionNotStored(const QString& session, const QString& cause)
{
    // An empty session means that the write which failed was a removal. The text and the key
    // follow from that, and the two keys let the next sign-in close the one notice and the next
    // sign-out the other.
    const QString application = QCoreApplication::applicationName();
    push({.type = Notification::NotificationType::Error,
          .title = session.isEmpty() ? tr("Your login stays stored") : tr("Your login cannot be stored"),
          .description =
              session.isEmpty()
                  ? tr("You are logged out, but your login could not be removed: %1. %2 removes it at its next "
                       "start.")
                        .arg(cause.toHtmlEscaped(), application)
                  : tr("Your login could not be stored for the next start: %1. You stay logged in until %2 quits.")
                        .arg(cause.toHtmlEscaped(), application),
          .pin = true},
         session.isEmpty() ? sessionNotRemovedNoticeKey : sessionNotStoredNoticeKey);
}

void Login::showLoggedOutNotification(const QString& description)
{
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.pin = true;
    data.title = tr("Unexpected login error");
    data.description = description;
    // The notice may outlive this object, and it may be clicked after another sign-in, in which
    // case logIn returns at once.
    data.firstAction = std::make_unique<Notification::Action>(
        tr("Login"),
        [self = QPointer<Login>(this)] {
            if (self)
                self->logIn();
        },
        true);
    push(std::move(data), loggedOutNoticeKey);
}

} // namespace Dravelin::ViewModel
