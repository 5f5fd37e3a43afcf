#include "CapturedLog.h"

#include <corvane/utils/LoggableText.h>
#include <corvane/utils/Logger.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Secrets.h>

#include <gmock/gmock.h>

#include <latch>

using namespace corvane;
using namespace testing;

namespace {

struct Unprintable
{};

std::ostream& operator<<(std::ostream&, Unprintable)
{
    throw 42;
}

TEST(Format, FillsPlaceholdersInAnyOrder)
{
    const auto code = make_error_code(boost::system::errc::no_such_file_or_directory);
    EXPECT_EQ(format("%2% %1% %2% %3%%% %4% %5%", "a", std::string("%1%"), 3, true, code), "%1% a %1% 3% 1 generic:2");
}

TEST(Format, SafeFormQuotesThePatternInsteadOfThrowing)
{
    EXPECT_ANY_THROW(format("%1% %2%", 1));
    EXPECT_THAT(safeFormat("%1% %2%", 1),
                AllOf(StartsWith("Can't apply format: pattern: '%1% %2%', error: "), HasSubstr("too_few_args")));
    EXPECT_THAT(safeFormat("%1%", 1, 2), HasSubstr("too_many_args"));
    EXPECT_THAT(safeFormat("%1", 1), HasSubstr("bad_format_string"));
    EXPECT_THAT(safeFormat("%1%", Unprintable()), StartsWith("Can't apply format: pattern: '%1%', error: "));
}

TEST(Log, NamesItsFileAndStampsItsLinesInLocalTime)
{
    setenv("TZ", "XST+3:30", 1);
    tzset();
    const CapturedLog log;
    writeLog("a\r\nb\n");

    EXPECT_TRUE(regexSearch(logFilePath("app"), R"(/app_\d{4}_\d\d_\d\d__\d\d_\d\d_\d\d-0330\.log$)"));
    EXPECT_EQ(logFilePath("other"), "");
    EXPECT_TRUE(
        regexMatch(log.text(), R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} -0330 \(0x[0-9a-f]{8}\) \[info\] a\\r\\nb\n)"))
        << log.text();
}

TEST(Log, ShowsWhatTheLoggerKnowsOfItsOwner)
{
    const CapturedLog log;
    const auto* tag = reinterpret_cast<const void*>(0xAB12);
    Logger("http", "Pool", tag).warning("%1% left", 2);
    Logger("http", "Pool").error("100% done");
    Logger("tcp", "", tag).log(Severity::Fatal, "a", std::string("b"), 3);
    EXPECT_THROW(Logger("tcp").log(Severity::Info, "half", Unprintable()), int);
    writeLog(Severity{7}, "odd");
    shutdownLogging();
    writeLog("too late");

    EXPECT_THAT(log.records(), ElementsAre("[warning] [http] [Pool_000000000000AB12] 2 left",
                                           "[error] [http] [Pool] 100% done", "[fatal] [tcp] ab3", "[7] odd"));
}

TEST(Log, ChannelThresholdsReplaceTheDefaultBothWays)
{
    const CapturedLog log(applyLogSources("all=e;http=d;;async;tcp=fatal;odd=loud;all=w"));
    const std::map<std::string, Severity> thresholds = {{"http", Severity::Debug},    {"async", Severity::Trace},
                                                        {"tcp", Severity::Fatal},     {"odd", Severity::Trace},
                                                        {"other", Severity::Warning}, {"", Severity::Warning}};
    for (const auto& [channel, threshold] : thresholds) {
        EXPECT_TRUE(isLogged(threshold, channel)) << channel;
        EXPECT_FALSE(isLogged(Severity{static_cast<int>(threshold) - 1}, channel)) << channel;
    }
    EXPECT_NO_THROW(Logger("tcp").log(Severity::Error, Unprintable()));
    EXPECT_EQ(log.text(), "");
}

TEST(Log, MasksSecretHeaders)
{
    EXPECT_EQ(maskSecrets("sent COOKIE: a=1\r\nSet-Cookie:b=2\nAuthorization: x:y\r\nX-Cookie: c\r\ncookie::swap"),
              "sent COOKIE: ***\r\nSet-Cookie: ***\nAuthorization: ***\r\nX-Cookie: c\r\ncookie::swap");

    const CapturedLog log(Severity::Trace);
    Logger("tcp").trace("request: %1%", "CONNECT h:443 HTTP/1.1\r\nProxy-Authorization: Basic c2VjcmV0\r\nHost: h");
    EXPECT_THAT(log.text(), EndsWith("HTTP/1.1\\r\\nProxy-Authorization: ***\\r\\nHost: h\n"));
}

TEST(Log, MasksTheUserPartOfEveryAddress)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Start http downloader https://user:secret@127.0.0.2/app/update/pelmora.zip",
         "Start http downloader https://***@127.0.0.2/app/update/pelmora.zip"},
        {"args: --appcast=https://u:p@h.test/feed.xml --news 'socks5h://token@h.test:1080'",
         "args: --appcast=https://***@h.test/feed.xml --news 'socks5h://***@h.test:1080'"},
        {"appCast=HTTPS://a%40b:p@ss@h.test?x=1", "appCast=HTTPS://***@h.test?x=1"},
        // An '@' after the host is no user's.
        {"https://www.tiktok.com/@ana https://h.test?to=a@b.test https://h.test#a@b file:///home/a@b/x",
         "https://www.tiktok.com/@ana https://h.test?to=a@b.test https://h.test#a@b file:///home/a@b/x"},
        {"mailto:a@b.test, ://a@b, user@h.test", "mailto:a@b.test, ://a@b, user@h.test"},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(maskSecrets(text), masked);

    const CapturedLog log;
    Logger("http").info("Start http downloader %1%", "https://user:secret@127.0.0.2/app/update/pelmora.zip");
    EXPECT_THAT(log.records(),
                ElementsAre("[info] [http] Start http downloader https://***@127.0.0.2/app/update/pelmora.zip"));
}

TEST(Log, OutsideTextCannotForgeALineNorFillTheFile)
{
    EXPECT_EQ(loggableText("a\r\n[error] forged\x1b[31m\tb\x7f\x01"), "a\\r\\n[error] forged\\x1b[31m\\tb\\x7f\\x01");
    EXPECT_EQ(loggableText("\xC3\xA9\xE2\x82\xAC", 3), "\xC3\xA9... (3 more bytes)") << "the cut splits no character";
    EXPECT_EQ(loggableText("abc", 3), "abc");
    EXPECT_EQ(loggableText(std::string(100'000, 'x')),
              std::string(maxLoggedTextLength, 'x') + "... (98000 more bytes)");

    const CapturedLog log;
    writeLog("args: " + loggableText("--note=x\r\n2026-12-29 12:00:00.000 (1) [error] forged"));
    EXPECT_THAT(log.records(), ElementsAre("[info] args: --note=x\\r\\n2026-12-29 12:00:00.000 (1) [error] forged"));
}

TEST(Log, EscapesEveryCharacterThatMovesOrTurnsTheLine)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {std::string_view("a\0b", 3), "a\\x00b"},
        {"\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07"},
        {"\x7f", "\\x7f"},
        {"\xC2\x85 \xC2\x9B", "\\u{85} \\u{9b}"},           // C1: next line, control sequence
        {"\xE2\x80\xA8\xE2\x80\xA9", "\\u{2028}\\u{2029}"}, // line and paragraph separators
        {"\xE2\x80\xAE\xE2\x81\xA6\xD8\x9C\xE2\x80\x8F", "\\u{202e}\\u{2066}\\u{61c}\\u{200f}"}, // bidi controls
        {"\x85\xC0\x8A\xED\xA0\x80", "\\x85\\xc0\\x8a\\xed\\xa0\\x80"}, // no UTF-8: a lone C1 byte, overlong, surrogate
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xE2\x80\x8D", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xE2\x80\x8D"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(escapeControls(text), escaped) << loggableText(text);
}

TEST(Log, NoCallerWritesALineOfItsOwn)
{
    const std::string forged = "x\r\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged\x1b[2J\xE2\x80\xA8";
    const CapturedLog log;
    writeLog(forged);
    writeLog(Severity::Warning, forged, "channel");
    Logger("tiktok", forged).info("setName: new name = '%1%';", forged);
    Logger("tiktok").log(Severity::Error, "value ", forged);
    Logger("tiktok").info(std::string(100'000, 'y').c_str());
    Logger("tiktok").info("%1% and %2%", std::string(100'000, 'z'), "the rest");

    const auto records = log.records();
    ASSERT_EQ(records.size(), 6u) << log.text();
    for (const std::string& record : records)
        EXPECT_THAT(record, Not(AnyOf(HasSubstr("\x1b"), HasSubstr("\r"), HasSubstr("\xE2\x80\xA8")))) << record;
    EXPECT_THAT(records[2], HasSubstr("x\\r\\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged\\x1b[2J\\u{2028}';"));
    EXPECT_THAT(records[4], EndsWith("... (" + std::to_string(100'000 - maxLoggedRecordLength) + " more bytes)"));
    EXPECT_THAT(records[5], EndsWith(std::string(maxLoggedTextLength, 'z') + "... (98000 more bytes) and the rest"))
        << "a long argument leaves room for the rest";
}

TEST(Log, ASecondStartKeepsTheRecordsOfTheFirst)
{
    const auto folder = support::makeTemporaryFolder();
    for (const char* text : {"first", "second"}) {
        initLogging(folder, "app");
        writeLog(text);
        shutdownLogging();
    }
    std::string all;
    for (const std::string& file : support::listFiles(folder))
        all += support::readFile(folder / file);
    EXPECT_THAT(all, AllOf(HasSubstr("first"), HasSubstr("second")));
}

TEST(Log, ReachesTheConsoleAtExitEvenWithoutAFile)
{
    const auto logAndExit = [] {
        initLogging("/no/such/folder", "app");
        writeLog(Severity::Error, "last words");
        std::exit(0);
    };
    EXPECT_EXIT(logAndExit(), ExitedWithCode(0), "last words");
}

TEST(Log, WithoutAFolderWritesNoFileWhereTheProgramWasStarted)
{
    const auto folder = support::makeTemporaryFolder();
    const auto started = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    initLogging("", "app");
    writeLog(Severity::Error, "nowhere to keep it");
    shutdownLogging();
    std::filesystem::current_path(started);
    EXPECT_THAT(support::listFiles(folder), IsEmpty());
    EXPECT_EQ(logFilePath("app"), "");
}

TEST(Log, ManyThreadsLoseAndMixNothing)
{
    constexpr int threadCount = 8;
    constexpr int recordCount = 500;
    internal::CaptureStdout();
    internal::CaptureStderr();
    const CapturedLog log;
    const Logger logger("http");
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < threadCount; ++thread) {
            threads.emplace_back([&, thread] {
                setChannelSeverity(std::to_string(thread), Severity::Error);
                for (int record = 0; record < recordCount; ++record)
                    logger.logFormatted(thread % 2 ? Severity::Warning : Severity::Info, "%1% %2%", thread, record);
            });
        }
    }
    shutdownLogging();
    const std::string output = internal::GetCapturedStdout();
    const std::string errors = internal::GetCapturedStderr();

    std::array<int, threadCount> seen{};
    for (const std::string& record : log.records()) {
        const int thread = std::stoi(splitOnce(record, "[http] ").second);
        ASSERT_EQ(record, format("[%1%] [http] %2% %3%", thread % 2 ? "warning" : "info", thread, seen.at(thread)++));
    }
    EXPECT_THAT(seen, Each(recordCount));
    EXPECT_EQ(output.size() + errors.size(), log.text().size());
    EXPECT_THAT(output, Not(HasSubstr("[warning]")));
    EXPECT_THAT(errors, Not(HasSubstr("[info]")));
}

TEST(Log, ShutsDownWhileThreadsAreLogging)
{
    const CapturedLog log;
    std::latch logging(4);
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&] {
            writeLog("busy");
            logging.count_down();
            for (int record = 0; record < 200; ++record)
                writeLog("busy");
        });
    }
    logging.wait();
    shutdownLogging();
    EXPECT_THAT(log.records(), AllOf(SizeIs(Ge(4)), Each("[info] busy")));
}

} // namespace
