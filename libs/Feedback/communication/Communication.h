#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Feedback {

/// The ways to the product's support, for QML: a question, feedback or a problem report as a mail in the
/// user's mail program, with facts about the application appended, or the feedback site where the default
/// mail handler is a web browser or cannot be started.
class Communication : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Whether there is a support page to show: a build without the maker's domain has none.
    Q_PROPERTY(bool supportAvailable READ supportAvailable CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE void reportProblem(const QString& title, const QString& description) const;
    Q_INVOKABLE void leaveFeedback(const QString& text = QString()) const;
    Q_INVOKABLE void askQuestion(const QString& text = QString()) const;
    Q_INVOKABLE void showSupport() const;
    static bool supportAvailable();

    /// The installation's analytics client id, made once and kept in the settings.
    static QString clientId();

private:
    void composeMail(const QString& subject, const QString& body, const QString& subjectPrefix) const;
    /// False where the mail handler is a browser or cannot be started.
    static bool openMailLink(const QString& link);
};

} // namespace Feedback
