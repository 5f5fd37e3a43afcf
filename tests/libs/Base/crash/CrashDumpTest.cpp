/*
 * Checks crash reporting from the outside: base_crasher runs as a process of its own, prints how
 * many crashes it counted and ends as asked, while the tests look at its exit code, its database
 * folder and what a local TLS peer receives. Both programs share the settings file, so changes
 * must reach it before a run. The CrashSettings tests need no crash and give CrashDump documents
 * directly or from a local server.
 */
#include <Base/core/EndDeadline.h>
#include <Base/core/SettingsWriter.h>
#include <Base/system/CrashDump.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/runtime/AsioContext.h>
#include <support/Files.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>
#include <support/qt/Printers.h>

#include <chrono>
#include <csignal>
#include <iostream>

using namespace testing;
using Base::CrashDump;

namespace {

// Each test gets a fixture of its own and so an empty database: crash counts start at 0 and add up
// over the runs of one test.
class CrashReports : public Test
{
protected:
    CrashReports() { support::writeFile(m_log, "private log"); }

    /// The exit code and the number of crashes that the run found.
    std::pair<int, std::string> run(const std::string& ending, const std::string& url = {})
    {
        // The crashing program reads the settings from the file: what this one has handed to the settings writer
        // must be in it first.
        Base::SettingsWriter::waitForWrites();
        QSettings().sync();
        // The order of the arguments is the one base_crasher reads: database, address, attachment,
        // ending.
        support::Process process({binFolder() + "/base_crasher", m_database, url, m_log, ending});
        const int exitCode = process.wait();
        return {exitCode, process.output()};
    }

    static std::string binFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

    // The report may be completed after the crashed process is gone, so the folder is polled;
    // false means that the count was not reached in time.
    bool completes(std::size_t count) const
    {
        return support::waitUntil([&] { return support::listFiles(m_database / "completed").size() == count; });
    }

    // The space in the name shows that the path survives being handed from process to process.
    const std::filesystem::path m_database = support::makeTemporaryFolder() / "crash db";
    const std::filesystem::path m_log = support::makeTemporaryFolder() / "app.log";
};

TEST_F(CrashReports, EachCrashEndsByItsSignalAndIsCountedByTheNextStart)
{
    // The number is printed at the start, before the crash of that run, so each crash shows only
    // in the next line: the fault prints 0 and the overflow 1. The overflow is a case of its own
    // because it leaves a signal handler no room on the thread's stack.
    EXPECT_THAT(run("none"), Pair(0, "0"));
    EXPECT_THAT(run("fault"), Pair(128 + SIGSEGV, "0"));
    EXPECT_THAT(run("overflow"), Pair(128 + SIGSEGV, "1"));
    EXPECT_THAT(run("abort"), Pair(128 + SIGABRT, "2"));
    EXPECT_THAT(run("none"), Pair(0, "3"));
}

/// A crash is an end too: a report whose disk has stopped answering, as a share does, keeps the crashed process only
/// for the end's bound, and it ends by its signal all the same.
TEST_F(CrashReports, ACrashEndsWithinTheEndsBoundWhileTheDiskHoldsItsReport)
{
    const std::filesystem::path hold = support::makeTemporaryFolder() / "held";
    // env sets the variables for this child alone. One file both holds the disk and lets the child
    // fault, so the disk is held before the crash begins.
    support::Process process({"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_DISK=" + hold.string(),
                              "SUPPORT_HELD_FOLDERS=" + m_database.string(), binFolder() + "/base_crasher", m_database,
                              "", m_log, "fault-once-there", hold});
    // The end of the process also ends the wait, so a failed start is reported at once with its
    // errors and not after a timeout.
    ASSERT_TRUE(support::waitUntil([&] { return !process.output().empty() || !process.isRunning(); }));
    ASSERT_EQ(process.output(), "0") << "crash reporting did not start:\n" << process.errors();

    support::writeFile(hold, "");
    const auto holding = std::chrono::steady_clock::now();
    // The guard's bound, and what the exit of a small process takes on a loaded machine.
    constexpr auto longestEnd = Base::EndDeadline::bound + std::chrono::milliseconds(400);
    EXPECT_TRUE(support::waitUntil([&] { return !process.isRunning(); }, longestEnd))
        << "the crashed process waited for the disk of its report";
    std::cout << "from the crash to the end: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - holding).count() << " s\n";
    // Removed also when the expectation above failed, so that a process still held by the disk can
    // go on and wait() can return.
    std::filesystem::remove(hold);
    EXPECT_EQ(process.wait(), 128 + SIGSEGV) << process.errors();
}

TEST_F(CrashReports, ArePostedWithTheLogOnlyByConsentAndOnceAnHour)
{
    // The peer's handler runs beside the test, so forms is shared under this lock. Both are
    // declared before the service and thus outlive it.
    std::mutex mutex;
    std::vector<std::string> forms;
    const auto certificate = support::makeCertificate();
    const support::ScriptedPeer service([&](support::PeerConnection& peer) {
        peer.startTls(certificate);
        const auto request = peer.readRequest();
        EXPECT_THAT(request.header("content-type"), StartsWith("multipart/form-data; boundary="));
        const std::lock_guard lock(mutex);
        forms.push_back(request.body);
        peer.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    const std::string url = "https://one.test:" + std::to_string(service.port()) + "/upload";

    run("fault", url);
    ASSERT_TRUE(completes(1));

    // Without an address this crash stays unsent. The handler, then started on the same database
    // with the address, must not post it either, as the first report went out within the hour.
    run("abort");
    support::run({binFolder() + "/crashpad_handler", m_database, url, "", m_log});
    EXPECT_EQ(service.connectionCount(), 1);

    CrashDump::setSendCrashAttachments(CrashDump::Send);
    // The document gives the address and the form field for the version. Line breaks in the
    // field's name come out as underscores, "ver__sion", so they can't break the form's header.
    CrashDump::readSettings({.body = R"({"crashpad": {"keys": {"release": "ver\r\nsion"}, "url": ")" + url + "\"}}"});
    // Lifts the hourly limit for the next run, which inherits the environment.
    qputenv("DISABLE_CRASH_LIMITS", "");
    // The stored address goes before the one passed here, so the service still gets the reports:
    // this crash and the abort left over, three in all.
    run("fault", "https://superseded.test");
    ASSERT_TRUE(completes(3));

    const std::lock_guard lock(mutex);
    const auto withLog = HasSubstr("private log");
    // The new crash is posted before the older abort. The abort goes without the log although
    // consent is given by now, because it happened before that.
    EXPECT_THAT(forms, ElementsAre(AllOf(HasSubstr("name=\"sentry[release]\"\r\n\r\n1.2.3\r\n"),
                                         ContainsRegex("SIGSEGV.*Backtrace:.*base_crasher"), Not(withLog)),
                                   AllOf(HasSubstr("name=\"ver__sion\"\r\n\r\n1.2.3\r\n"), withLog),
                                   AllOf(HasSubstr("SIGABRT"), Not(withLog))));
}

TEST(CrashSettings, OnlyAWellFormedDocumentChangesThem)
{
    // Expected is the address and the version key, joined by a bar. A missing address empties the
    // stored one, while missing "keys" leave the old key. One value of a wrong type rejects the
    // whole document, even when the address beside it is good.
    const std::pair<const char*, QString> cases[] = {
        {R"({"crashpad": {"url": "u", "keys": {"release": "r"}}})", "u|r"},
        {R"({"crashpad": {}})", "|old"},
        {R"({"crashpad": {"url": "u", "keys": {}}})", "u|"},
        {R"({"crashpad": {"url": "u", "keys": {"release": 1}}})", "old|old"},
        {R"({"crashpad": {"url": "u", "keys": []}})", "old|old"},
        {R"({"crashpad": {"url": null}})", "old|old"},
        {R"({"crashpad": "u"})", "old|old"},
        {R"(["crashpad"])", "old|old"},
        {"<html>", "old|old"},
    };
    QSettings settings;
    for (const auto& [document, expected] : cases) {
        settings.setValue("Crash/ServerUrl", "old");
        settings.setValue("Crash/AppVersionKey", "old");
        CrashDump::readSettings({.body = document});
        // readSettings hands its values to the settings writer; without the wait the old ones
        // could still be read.
        Base::SettingsWriter::waitForWrites();
        EXPECT_EQ(settings.value("Crash/ServerUrl").toString() + '|' + settings.value("Crash/AppVersionKey").toString(),
                  expected)
            << document;
    }
}

TEST(CrashSettings, AreFetchedInTheBackground)
{
    const support::Nginx nginx;
    nginx.put("/crash.json", R"({"crashpad": {"url": "https://two.test/"}})");
    // The requests use the context and the context uses the executor of these pools, so the order
    // of declaration matters: they are destroyed in reverse.
    corvane::AsioContext pools;
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    const auto requests = corvane::http::HttpRequestsPool::create(context, 1);

    CrashDump::updateSettings(requests, "https://one.test/crash.json");
    // The call returns before the answer is there, so the stored address is polled for.
    EXPECT_TRUE(support::waitUntil([] { return QSettings().value("Crash/ServerUrl") == "https://two.test/"; }));
}

} // namespace
