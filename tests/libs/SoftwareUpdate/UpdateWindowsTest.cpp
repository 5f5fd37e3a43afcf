/*
 * Tests the update windows as the user meets them: by widget text, focus, key presses and clicks.
 * The view tests drive DownloadView and UpdateView directly, with offers that the real
 * AppcastReader parses from a small feed. The controller tests put a Manager behind a
 * ManagerController, serve the feed and the package from a local nginx, and wait for windows to
 * appear and go as the manager's state changes. The failure tests walk the error enums, so that an
 * added error is covered without a new test.
 */
#include "PackageWriter.h"

#include <SoftwareUpdate/appcast/AppcastReader.h>
#include <SoftwareUpdate/manager/ManagerController.h>
#include <SoftwareUpdate/view/DownloadView.h>
#include <SoftwareUpdate/view/UpdateFailure.h>
#include <SoftwareUpdate/view/UpdateView.h>
#include <corvane/Addresses.h>

#include <support/Files.h>
#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/feedback/Browser.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>

#include <QCheckBox>
#include <QLabel>
#include <QMetaEnum>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using SoftwareUpdate::DownloadView;
using SoftwareUpdate::UpdateView;

namespace {

// %1 takes the attributes of the enclosure. The description is HTML escaped once for the XML, so
// the reader sees "<p>Faster</p>".
const char* const appcast = "<rss><channel><item><title>Two</title><sparkle:version>2.0.0.0</sparkle:version>"
                            "<description>&lt;p&gt;Faster&lt;/p&gt;</description><link>https://one.test/two</link>"
                            "<enclosure %1/></item></channel></rss>";

// Dereferences the reader's result at once, so the enclosure must lead to an offer. An empty one
// still does: it gives an offer without a package, to be downloaded by hand.
SoftwareUpdate::Patch patch(const QString& enclosure)
{
    QString error;
    return *SoftwareUpdate::AppcastReader({"1.0.0.0", "linux-64", "linux-64", 0, "", [] { return false; }, false})
                .read(QString(appcast).arg(enclosure).toUtf8(), false, false, error);
}

// Searches the whole tree below the window by object name and type. A mismatch in either gives
// null, which the callers dereference directly, so the names here must follow the widgets' object
// names.
template <typename Widget>
Widget* child(QWidget& window, const char* name)
{
    return window.findChild<Widget*>(name);
}

TEST(DownloadView, ShowsEachStateWithItsButtons)
{
    DownloadView view;
    view.show();
    // 512 of 1024 bytes is 512 * 100 / 1024 = 50 on the bar.
    view.downloadProgress(512, 1024);
    EXPECT_EQ(child<QLabel>(view, "titleLabel")->text(), "Downloading update...");
    EXPECT_EQ(child<QProgressBar>(view, "progressBar")->value(), 50);
    EXPECT_EQ(child<QLabel>(view, "progressLabel")->text(), "512 b of 1 kB");
    EXPECT_TRUE(child<QLabel>(view, "progressLabel")->isVisible());

    // A total of 0 must neither divide by zero nor leave the former "512 b of 1 kB" on show.
    view.downloadProgress(0, 0);
    EXPECT_EQ(child<QProgressBar>(view, "progressBar")->value(), 0);
    EXPECT_FALSE(child<QLabel>(view, "progressLabel")->isVisible());

    view.extractCompleted();
    EXPECT_EQ(child<QLabel>(view, "titleLabel")->text(), "Ready to Install");
    EXPECT_FALSE(child<QPushButton>(view, "cancelButton")->isVisible());
    EXPECT_TRUE(child<QPushButton>(view, "actionButton")->isVisible());
    // Named by its words, without the blanks that widen it.
    EXPECT_EQ(child<QPushButton>(view, "actionButton")->accessibleName(), "Install and Relaunch");

    // Built with false, the window offers no cancelling, even in the checking state, where Cancel
    // can otherwise be pressed.
    DownloadView fixed(false);
    fixed.show();
    fixed.checkStarted();
    EXPECT_FALSE(child<QPushButton>(fixed, "cancelButton")->isVisible());
}

TEST(DownloadView, AsksToCancelOnEscapeUntilAButtonIsPressed)
{
    DownloadView view;
    view.show();
    view.checkStarted();
    const QSignalSpy cancel(&view, &DownloadView::cancelSelected);
    // QDialog calls reject() on Escape. The window must turn it into a request to cancel and stay
    // open, and do so for each press until a button is used.
    view.reject();
    view.reject();
    EXPECT_EQ(cancel.size(), 2);
    EXPECT_TRUE(view.isVisible());

    // The click itself is the third signal. The reject() after it must add none, or the count
    // would be 4.
    child<QPushButton>(view, "cancelButton")->click();
    view.reject();
    EXPECT_EQ(cancel.size(), 3);
}

TEST(DownloadView, ReturnGoesToTheButtonThatIsShown)
{
    DownloadView view;
    view.show();
    view.downloadProgress(512, 1024);
    EXPECT_EQ(view.focusWidget(), child<QPushButton>(view, "cancelButton"));
    const QSignalSpy cancel(&view, &DownloadView::cancelSelected);
    // The key goes to whichever widget has the focus, so the signal shows that Return needs no Tab
    // first.
    QTest::keyClick(view.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(cancel.size(), 1);

    view.extractCompleted();
    EXPECT_EQ(view.focusWidget(), child<QPushButton>(view, "actionButton"));

    // An install greys Cancel, so the window keeps the keyboard; a later state makes Cancel pressable again.
    view.installStarted();
    EXPECT_FALSE(child<QPushButton>(view, "cancelButton")->isEnabled());
    EXPECT_EQ(view.focusWidget(), &view);
    view.checkStarted();
    EXPECT_TRUE(child<QPushButton>(view, "cancelButton")->isEnabled());
    EXPECT_EQ(view.focusWidget(), child<QPushButton>(view, "cancelButton"));
}

TEST(UpdateMessageBox, ReturnTakesTheButtonThatCloses)
{
    // showMessageBox() does not return until the box is closed, so the key press has to be queued
    // before the call. The timer then fires inside the box's own event loop, and the wait covers
    // the case that the box is not active yet.
    const auto pressReturn = [] {
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(support::waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
    };
    pressReturn();
    EXPECT_EQ(SoftwareUpdate::showMessageBox("Failed", "Try again", "View Site"), 1);
    pressReturn();
    EXPECT_EQ(SoftwareUpdate::showMessageBox("Up to date", "", ""), 0);
}

TEST(UpdateView, OffersThePatchAndReportsTheChoice)
{
    // A package address with a checksum makes the offer installable. The manual one below has
    // neither, so its button speaks of a download instead.
    UpdateView automatic("Pelmora", "1.0.0.0", patch("url='https://one.test/p.zip' md5='x'"));
    EXPECT_EQ(child<QLabel>(automatic, "titleLabel")->text(), "A new version of Pelmora is available!");
    EXPECT_EQ(child<QLabel>(automatic, "descriptionLabel")->text(),
              "Pelmora 2.0 is now available — you have 1.0. Would you like to download it now?");
    EXPECT_THAT(child<QTextBrowser>(automatic, "releaseNotes")->toPlainText().toStdString(),
                testing::HasSubstr("Faster"));
    EXPECT_EQ(child<QPushButton>(automatic, "actionButton")->text(), " Install Update ");
    EXPECT_EQ(child<QPushButton>(automatic, "actionButton")->accessibleName(), "Install Update");

    UpdateView manual("Pelmora", "1.0.0.0", patch(""));
    EXPECT_EQ(child<QPushButton>(manual, "actionButton")->text(), " Download Update ");
    EXPECT_EQ(child<QPushButton>(manual, "actionButton")->accessibleName(), "Download Update");
    const QSignalSpy install(&manual, &UpdateView::installSelected);
    const QSignalSpy skip(&manual, &UpdateView::skipSelected);
    child<QPushButton>(manual, "actionButton")->click();
    child<QPushButton>(manual, "skipButton")->click();
    // Stops here when nothing was emitted, as front() on an empty spy is undefined.
    ASSERT_EQ(install.size(), 1);
    // Without a package the signal carries true and the item's <link>, the page where the user can
    // get the update.
    EXPECT_EQ(install.front(), (QVariantList{true, "https://one.test/two"}));
    EXPECT_EQ(skip.size(), 1);
}

TEST(UpdateView, WarnsWhenTheSystemIsTooOld)
{
    // No running system reaches 999.0, so the offer is too new wherever the test runs.
    UpdateView view("Pelmora", "1.0.0.0", patch("url='u' md5='x' sparkle:minimumSystemVersion='999.0'"));
    EXPECT_FALSE(child<QPushButton>(view, "actionButton")->isEnabled());
    EXPECT_THAT(child<QTextBrowser>(view, "releaseNotes")->toPlainText().toStdString(),
                testing::HasSubstr("Requires Linux 999.0 or higher."));
}

/// Clicks the link whose text is `text` in the notes, as the user does.
void clickLink(QTextBrowser& notes, const QString& text)
{
    // find() selects the first match, so the text must not occur earlier in the notes than in its
    // link. cursorRect() answers in viewport coordinates, which is why the click goes to the
    // viewport and not to the browser itself.
    const QTextCursor found = notes.document()->find(text);
    // ASSERT leaves only this function, and it compiles only in one that returns void.
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTest::mouseClick(notes.viewport(), Qt::LeftButton, {}, notes.cursorRect(found).center());
}

TEST(UpdateView, ReleaseNotesShowTheirWordsLoadNothingAndOpenOnlyHttpsLinks)
{
    // Each piece tries one thing that notes must not do: set their own colours and heading size,
    // load a local image, force a width of 2000, or link to something other than https.
    const QString notes = "<h1 style='color:red'>Session expired</h1>"
                          "<img src='file:///usr/share/pixmaps/debian-logo.png'><table width=2000><tr><td>wide</td>"
                          "</tr></table><a href='file:///etc/passwd'>passwd</a> <a href='ftp://one.test/'>ftp</a> "
                          "<a href='smb://one.test/s'>smb</a> <a href='http://one.test/'>plain</a> "
                          "<a href='https://one.test/notes'>secure</a>";
    // CDATA lets the notes stand unescaped in the feed, as long as they do not contain "]]>"
    // themselves.
    const QString feed = QString("<rss><channel><item><sparkle:version>2.0</sparkle:version><description><![CDATA[%1]]>"
                                 "</description><enclosure url='https://one.test/p.zip'/></item></channel></rss>")
                             .arg(notes);
    QString error;
    const auto offered =
        SoftwareUpdate::AppcastReader({"1.0", "linux-64", "linux-64", 0, "", [] { return false; }, false})
            .read(feed.toUtf8(), false, false, error);
    ASSERT_TRUE(offered) << error.toStdString();
    // The refused schemes are listed beside https, so that opening one of them by mistake would be
    // recorded and fail the test.
    const support::Browser browser({"http", "https", "ftp", "smb", "file"});
    UpdateView view("Pelmora", "1.0.0.0", *offered);
    view.show();
    // The clicks below need a laid-out window, since their positions come from the drawn text.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto& browserView = *child<QTextBrowser>(view, "releaseNotes");

    // toHtml() writes out the document as the widget holds it, after any filtering, and not the
    // feed's source. Qt spells the colour red as #ff0000 there.
    const QString html = browserView.document()->toHtml();
    for (const char* drawn : {"<img", "debian-logo", "<table width=\"2000", "<h1", "color:#ff0000"})
        EXPECT_FALSE(html.contains(drawn)) << drawn;
    EXPECT_THAT(browserView.toPlainText().toStdString(), testing::HasSubstr("Session expired"));
    for (const QString text : {"passwd", "ftp", "smb", "plain", "secure"})
        clickLink(browserView, text);
    // Five links were clicked. Exactly one address proves both that the other four were refused
    // and that the https one opened once.
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://one.test/notes"));
    // A click inside the notes gives them the keyboard, which their inner area does not claim for itself.
    EXPECT_EQ(view.focusWidget(), &browserView);
    EXPECT_FALSE(browserView.viewport()->hasFocus());
    // By default QTextBrowser follows a link by loading it into itself, so a refused file link
    // could still replace the notes with the file's text.
    EXPECT_THAT(browserView.toPlainText().toStdString(), testing::Not(testing::HasSubstr("root:")))
        << "a local file is shown in the dialog";
}

// Serves the feed and holds a manager that reads it. The members are built in the order of their
// declaration and destroyed in reverse: the manager uses the client's context, so the client must
// stay declared before it.
class ManagerControllerTest : public testing::Test
{
protected:
    ManagerControllerTest() : ManagerControllerTest(support::NginxOptions{}) {}
    // Lets a derived fixture add to the server's configuration, which is handed over when nginx is
    // constructed.
    explicit ManagerControllerTest(const support::NginxOptions& options) : nginx(options)
    {
        // The package is where the maker's packages are, the only host that it is fetched from.
        nginx.put("/appcast.xml",
                  QString(appcast)
                      .arg(QString("url='https://%1/p.zip' md5='x'").arg(corvane::addresses::makerDownloadHost))
                      .toStdString());
        // With automatic updates off, an update that is found ends in an offer window, which the
        // tests wait for.
        manager->setAutoUpdateEnabled(false);
    }

    const support::Nginx nginx;
    const support::HttpClient client;
    const QSharedPointer<SoftwareUpdate::Manager> manager = QSharedPointer<SoftwareUpdate::Manager>::create(
        "pelmora", "Pelmora", "1.0.0.0", "https://one.test/appcast.xml", client.context());
};

TEST_F(ManagerControllerTest, ChecksSoonAfterTheStartAndOffersWhatItFinds)
{
    // The delay of 0 makes the first check due as soon as the event loop runs. The other tests
    // pass an hour, so that only the checks they start themselves take place.
    SoftwareUpdate::ManagerController controller(manager, "https://one.test/", "https://one.test/help", nullptr,
                                                 std::chrono::milliseconds(0));
    ASSERT_TRUE(support::waitUntil([&] { return controller.updateView() != nullptr; }));
    // A silent check shows no progress; without automatic updates it offers instead.
    EXPECT_EQ(controller.downloadView(), nullptr);
    UpdateView& view = *controller.updateView();
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(view.autoUpdateBox()->isChecked());
    view.autoUpdateBox()->click();
    EXPECT_TRUE(manager->autoUpdateEnabled());
    manager->setAutoUpdateEnabled(false);

    // Later closes the window but does not drop the offer: the manager still holds it.
    child<QPushButton>(view, "laterButton")->click();
    EXPECT_EQ(controller.updateView(), nullptr);
    EXPECT_EQ(manager->state(), SoftwareUpdate::Manager::UpdateAvailableState);
}

TEST_F(ManagerControllerTest, ShowsTheProgressOfACheckTheUserAskedFor)
{
    SoftwareUpdate::ManagerController controller(manager, "https://one.test/", "https://one.test/help", nullptr,
                                                 std::chrono::hours(1));
    // false marks a check that the user asked for, which shows its progress; true would be a
    // silent one.
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return controller.downloadView() != nullptr; }));
    EXPECT_EQ(child<QLabel>(*controller.downloadView(), "titleLabel")->text(), "Checking for update...");
    // The offer takes the place of the progress window, so the two are never on show together
    // here.
    ASSERT_TRUE(support::waitUntil([&] { return controller.updateView() != nullptr; }));
    EXPECT_EQ(controller.downloadView(), nullptr);
}

/// A package that takes minutes to arrive.
class ManagerControllerSlowPackageTest : public ManagerControllerTest
{
protected:
    // 3,000,000 bytes at 20 * 1024 a second take about 146 seconds, so the download is surely
    // still running when the test cancels it. The bytes are random because the package never gets
    // as far as being unpacked.
    ManagerControllerSlowPackageTest() : ManagerControllerTest({.server = "location /p.zip { limit_rate 20k; }"})
    {
        nginx.put("/p.zip", support::randomBytes(3'000'000));
    }
};

TEST_F(ManagerControllerSlowPackageTest, CancellingTheDownloadClosesItsWindowAndAllowsTheNextCheck)
{
    SoftwareUpdate::ManagerController controller(manager, "https://one.test/", "https://one.test/help", nullptr,
                                                 std::chrono::hours(1));
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return controller.updateView() != nullptr; }));
    child<QPushButton>(*controller.updateView(), "actionButton")->click();
    // Each percent of this package is 30,000 bytes, so a bar above 0 shows that data is arriving
    // and that the cancel meets a running transfer. The window is asked for anew on each round,
    // because it does not exist until the download starts.
    ASSERT_TRUE(support::waitUntil([&] {
        DownloadView* view = controller.downloadView();
        return view && child<QProgressBar>(*view, "progressBar")->value() > 0;
    }));

    child<QPushButton>(*controller.downloadView(), "cancelButton")->click();
    EXPECT_TRUE(support::waitUntil([&] { return controller.downloadView() == nullptr; }));
    EXPECT_EQ(controller.updateView(), nullptr);
    // A cancel is the user's own choice, so no message box may report it as a failure.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next offer shows that the cancel left the manager able to check again, not stuck in its
    // download state.
    manager->check(false);
    EXPECT_TRUE(support::waitUntil([&] { return controller.updateView() != nullptr; }));
}

// Every failure of an update is told in the window's words with the place where it happened, never by the log's name
// of the error or its number.
TEST_F(ManagerControllerTest, EveryFailureNamesWhatHappenedAndWhere)
{
    using SoftwareUpdate::Installer;
    using SoftwareUpdate::Manager;
    // The feed's offer, whose package is where its download fails: here, at once, as nginx does not have it.
    QSignalSpy failed(manager.data(), &Manager::updateFailed);
    // No controller is involved here: the test waits for the manager's own state, then starts the
    // download itself.
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return manager->state() == Manager::UpdateAvailableState; }));
    manager->download();
    ASSERT_TRUE(support::waitUntil([&] { return !failed.isEmpty(); }));
    const QMetaEnum managerErrors = QMetaEnum::fromType<Manager::Error>();
    for (int index = 0; index < managerErrors.keyCount(); ++index) {
        const auto error = Manager::Error(managerErrors.value(index));
        SCOPED_TRACE(managerErrors.key(index));
        const QString text = SoftwareUpdate::failureText(error, *manager);
        // A cancel has nothing to tell. Its empty text would fail the checks for a full stop and a
        // place below, so it skips them.
        if (error == Manager::CancelError) {
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            continue;
        }
        EXPECT_FALSE(text.contains(SoftwareUpdate::errorDescription(error))) << text.toStdString();
        EXPECT_TRUE(text.endsWith('.')) << text.toStdString();
        // One place is enough: the feed, the package, the work folder, the program's folder or the
        // installer. contains() is true for an empty string, so the package address must be filled
        // in, which is why a real download had to fail first.
        const bool placed = text.contains("https://one.test/appcast.xml") ||
                            text.contains(manager->failedPatch().autoUrl()) ||
                            text.contains(Manager::workDirectory()) || text.contains(manager->programDirectory()) ||
                            text.contains("installer");
        EXPECT_TRUE(placed) << text.toStdString();
    }
    const QMetaEnum installerErrors = QMetaEnum::fromType<Installer::Error>();
    for (int index = 0; index < installerErrors.keyCount(); ++index) {
        const auto error = Installer::Error(installerErrors.value(index));
        SCOPED_TRACE(installerErrors.key(index));
        const QString text = SoftwareUpdate::failureText(error, "/opt/pelmora");
        // Checks both ways at once: every error but the cancel names the folder, and the cancel
        // does not.
        EXPECT_EQ(text.contains("/opt/pelmora"), error != Installer::CancelError) << text.toStdString();
        EXPECT_FALSE(text.contains(QString("Error %1").arg(int(error)))) << text.toStdString();
    }
}

// An error without a row would be told by the way to update by hand alone, with no word of what failed.
TEST(UpdateFailureTable, EveryErrorButACancelHasItsRow)
{
    using SoftwareUpdate::Installer;
    using SoftwareUpdate::Manager;
    // The error type is deduced from the cancel value, so one body serves both enums.
    const auto walk = []<typename Error>(Error cancel) {
        const QMetaEnum errors = QMetaEnum::fromType<Error>();
        // An enum with nothing but the cancel would pass the loop without testing a single row.
        ASSERT_GT(errors.keyCount(), 1);
        for (int index = 0; index < errors.keyCount(); ++index) {
            const auto error = Error(errors.value(index));
            EXPECT_EQ(SoftwareUpdate::hasFailureRow(error), error != cancel) << errors.key(index);
        }
    };
    walk(Manager::CancelError);
    walk(Installer::CancelError);
}

TEST(ManagerControllerLifetime, LetsTheManagerGoWhenItEndsBeforeTheFirstCheck)
{
    const support::HttpClient client;
    auto manager = QSharedPointer<SoftwareUpdate::Manager>::create("pelmora", "Pelmora", "1.0.0.0",
                                                                   "https://one.test/appcast.xml", client.context());
    // Watches the manager without keeping it alive.
    const QWeakPointer<SoftwareUpdate::Manager> watched = manager;
    {
        // The test moves its own reference into the controller, so nothing here holds the manager
        // once the scope ends. The check due in an hour is still pending then; if it owned a
        // reference, the manager would outlive the controller and the last expectation would fail.
        const SoftwareUpdate::ManagerController controller(std::move(manager), "https://one.test/",
                                                           "https://one.test/help", nullptr, std::chrono::hours(1));
    }
    // The manager's end runs the staged installer: a quit must not wait for the first check.
    EXPECT_TRUE(watched.isNull());
}

} // namespace
