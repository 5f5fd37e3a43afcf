/*
 * Composes support mails and opens the support page. The three mail calls differ only in subject,
 * prefix and text, and meet in `composeMail`, which appends facts about the application and builds
 * the link. `openMailLink` tells whether the link could be opened; if not, the feedback site opens
 * instead. Without a `Links` object, none of these calls does anything.
 */
#include "Communication.h"

#include <Feedback/analytics/ClientId.h>
#include <Feedback/communication/DefaultMailClient.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/OpenLink.h>

#include <Base/system/Platform.h>

#include <QCoreApplication>
#include <QUrl>

namespace Feedback {

namespace {

/// The web browsers that register for mail links without being mail programs.
const QStringList browsers = {"chrome", "chromium", "msedge", "firefox"};

QString informationBlock()
{
    return QString("\n\nApplication Name: %1\nApplication Version: %2\nProgram Version: %3\nOperating System: %4")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
             Base::Platform::buildPlatform(), Base::Platform::runPlatform());
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void openInBrowser(const QString& url)
{
    openLink(url);
}

} // namespace

void Communication::reportProblem(const QString& title, const QString& description) const
{
    composeMail(title, description, "(Problem) ");
}

void Communication::leaveFeedback(const QString& text) const
{
    composeMail("Feedback", text, QString());
}

void Communication::askQuestion(const QString& text) const
{
    composeMail("Question", text, QString());
}

// Checks availability itself, so a caller that skipped the property gets no empty page.
void Communication::showSupport() const
{
    if (supportAvailable())
        openInBrowser(Links::instance()->supportPageUrl());
}

bool Communication::supportAvailable()
{
    return Links::instance() && !Links::instance()->supportPageUrl().isEmpty();
}

QString Communication::clientId()
{
    return Feedback::clientId();
}

void Communication::composeMail(const QString& subject, const QString& body, const QString& subjectPrefix) const
{
    if (!Links::instance())
        return;
    // Both texts are encoded before they are filled in, so an "&" or a line break typed by the
    // user stays within its field. The two-argument `arg` fills both places at once; chained calls
    // would take the "%2" in an encoded "a%2Fb" for the body's place.
    const QString link = (Links::instance()->supportEmailUrl() + "?subject=%1&body=%2")
                             .arg(encoded(subjectPrefix + subject), encoded(body + informationBlock()));
    if (!openMailLink(link))
        openInBrowser(Links::instance()->feedbackSiteUrl());
}

bool Communication::openMailLink(const QString& link)
{
    // The command is empty when no handler is found. No browser name matches then, and the link is
    // still tried. The match is on part of the text: "/usr/bin/firefox %u" contains "firefox".
    const QString command = defaultMailClientCommand();
    for (const QString& browser : browsers) {
        if (command.contains(browser))
            return false;
    }
    // Through the desktop's opener, never a shell: the link holds the user's own text.
    return openLink(link);
}

} // namespace Feedback
