#pragma once

#include <QDialog>
#include <QSharedPointer>

#include <memory>

class QLabel;
class QWebEngineView;

namespace Authentication {

class AuthService;
class AuthWebPage;

/// The sign-in window: the service's page in a web view, which accepts itself once the service reports the user
/// signed in. Its acceptance reaches the service's `accepted`, queued. GUI thread only.
class AuthView : public QDialog
{
    Q_OBJECT

public:
    AuthView(QSharedPointer<AuthService> service, QWidget* parent = nullptr);
    /// Deletes the page before its view.
    ~AuthView() override;

    void logIn();
    void logOut();

    /// How often the page is loaded again once its renderer has ended, before the window tells of it instead: a
    /// renderer that ends at every load would otherwise be started for ever.
    static constexpr int rendererRestarts = 3;

    /// Windows that never show, for a sign-in or sign-out without the user. They delete themselves when done.
    static AuthView* createInvisible(QSharedPointer<AuthService> service);
    static void logInInvisibly(QSharedPointer<AuthService> service);
    static void logOutInvisibly(QSharedPointer<AuthService> service);

public slots:
    void reload();

private slots:
    void handleUrlChanged(const QUrl& url);
    void onInvisibleLoadFinished();
    void onLoadFinished(bool ok);
    /// A page whose renderer has ended stays blank for good, unless it is loaded again on a new one.
    void onRendererEnded();

private:
    void buildForm();
    void load(const QUrl& url, const char* logText);
    void updateUserAgent(const QString& url);

    const QSharedPointer<AuthService> m_service;
    QLabel* m_status = nullptr;
    QWebEngineView* m_webView = nullptr;
    std::unique_ptr<AuthWebPage> m_page;
    QString m_userAgent;
    int m_rendererEnds = 0;
};

} // namespace Authentication
