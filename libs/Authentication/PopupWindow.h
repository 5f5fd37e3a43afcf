#pragma once

#include <QDialog>
#include <QSharedPointer>

class QLabel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace Authentication {

class AuthService;

/// A pop-up that the sign-in page opens, such as a third party's sign-in. It closes when its page asks to.
class PopupWindow : public QDialog
{
public:
    PopupWindow(QWebEngineProfile* profile, QSharedPointer<AuthService> service);

    QWebEnginePage* page() const;

private:
    void handleUrlChanged(const QUrl& url);

    QLabel* m_label;
    QWebEngineView* m_view;
    const QSharedPointer<AuthService> m_service;
    QString m_lastHost;
};

} // namespace Authentication
