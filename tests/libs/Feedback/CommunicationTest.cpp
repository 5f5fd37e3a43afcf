/*
 * Checks which link a feedback call hands to the desktop: a mail link filled with the user's text,
 * or a link of another kind where a web browser handles mail links. The fixture installs its own
 * link names for the length of a test, and a recording browser collects what would be opened. The
 * mail program is chosen by writing the desktop's own configuration files, which the code under
 * test has to read.
 */
#include <Feedback/communication/Communication.h>

#include <support/Files.h>
#include <support/feedback/Browser.h>
#include <support/feedback/NamedLinks.h>
#include <support/qt/Printers.h>

#include <QStandardPaths>
#include <QUrlQuery>

using Feedback::Communication;

namespace {

class MailLinks : public support::NamedLinks
{
public:
    QString supportEmailUrl() const override { return "mailto:help@one.test"; }
};

class CommunicationTest : public testing::Test
{
protected:
    // The instance is global, so the destructor sets it back to null; otherwise the names would
    // outlast their test.
    CommunicationTest() { Feedback::Links::setInstance(std::make_unique<MailLinks>()); }
    ~CommunicationTest() override { Feedback::Links::setInstance(nullptr); }

    /// Makes `exec` the desktop's mail program.
    static void chooseMailProgram(const std::string& exec)
    {
        const std::filesystem::path config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
        const std::filesystem::path applications =
            QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString();
        // The list names two programs and only the first, mail.desktop, is written below, so the
        // order of the entries matters.
        support::writeFile(config / "mimeapps.list",
                           "[Default Applications]\nx-scheme-handler/mailto=mail.desktop;other.desktop;\n");
        support::writeFile(applications / "mail.desktop", "[Desktop Entry]\nType=Application\nExec=" + exec + " %u\n");
    }

    support::Browser browser;
    const Communication communication;
};

TEST_F(CommunicationTest, ComposesAMailWithTheApplicationsFacts)
{
    // A shell would run what the user's text names.
    const std::filesystem::path marker = support::makeTemporaryFolder() / "ran";
    // Unencoded, the ampersand would cut the subject short; in a shell, the substitution would
    // create the marker file.
    const QString title = QString::fromStdString("Crash & burn $(touch '" + marker.string() + "')");
    communication.reportProblem(title, "100% Größe");
    ASSERT_EQ(browser.opened().size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(marker));
    const QUrl link(QString::fromStdString(browser.opened().front()));
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "help@one.test");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "(Problem) " + title);
    EXPECT_THAT(query.queryItemValue("body", QUrl::FullyDecoded).toStdString(),
                testing::StartsWith("100% Größe\n\nApplication Name: Pelmora\nApplication Version: "));
    // Just subject and body: a stray ampersand from the title would add a third item.
    EXPECT_EQ(query.queryItems().size(), 2);
}

TEST_F(CommunicationTest, OpensTheFeedbackSiteWhereABrowserTakesMailLinks)
{
    // A path with a suffixed name and a command with an argument must both still count as
    // browsers.
    const std::vector<std::pair<std::string, bool>> programs = {
        {"/usr/bin/firefox-esr", false}, {"chromium --incognito", false}, {"thunderbird", true}};
    for (const auto& [exec, mailed] : programs) {
        SCOPED_TRACE(exec);
        chooseMailProgram(exec);
        // The recorder adds up over the loop, so each round checks its growth by one and then
        // looks at the last entry.
        const std::size_t before = browser.opened().size();
        communication.askQuestion();
        ASSERT_EQ(browser.opened().size(), before + 1);
        EXPECT_EQ(browser.opened().back().starts_with("mailto:"), mailed);
    }
}

} // namespace
