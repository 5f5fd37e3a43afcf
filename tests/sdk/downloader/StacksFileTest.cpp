/*
 * Checks how an application context imports, exports and adds subscriptions, with real files in
 * temporary folders. The fixture starts a context before a test body runs; text handed to `import`
 * goes through a file on disk into `importStacks`, which fills a list and, where it has something
 * to tell, a problem. Exports are compared byte for byte or read back along the same path. A
 * second `start()` stands for a restart, so what a test finds after it comes from storage. Lists
 * that a refused file must not touch begin with one entry, so that clearing them would show.
 */
#include "CoreFixture.h"

#include <support/Files.h>
#include <support/Process.h>

namespace corvane::dravelin {
namespace {

using Result = ImportExportResult;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

// Two subscriptions of the documented example, exactly as an export writes them.
constexpr char example[] =
    R"({"subscriptions":[{"downloadSettings":{"downloadFavorites":false,"downloadFeed":true,"downloadLiked":true,)"
    R"("fromDate":1500000000,"ignoreDepthLimit":false,"toDate":null},"subscriptionInfo":{"attributes":"{}",)"
    R"("id":"1000000000","name":"example","subscribedDate":1600000000,"type":1}},{"downloadSettings":)"
    R"({"downloadFavorites":false,"downloadFeed":true,"downloadLiked":false,"fromDate":null,"ignoreDepthLimit":true,)"
    R"("toDate":null},"subscriptionInfo":{"attributes":"{}","id":"2000000000","name":"nature",)"
    R"("subscribedDate":1600000000,"type":2}}]})";

class StacksFile : public CoreFixture
{
protected:
    // googletest allows no ASSERT in a constructor, so a failed start is recorded here and the
    // test body still runs.
    StacksFile() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    // Overwrites `m_file` at each call, so a test can put many documents through one path; the
    // result, the list and the problem are those of `read`.
    Result import(const std::string& text, ImportedSubscriptions& subscriptions)
    {
        support::writeFile(m_file, text);
        return read(m_file, subscriptions);
    }

    Result read(const std::filesystem::path& file, ImportedSubscriptions& subscriptions)
    {
        // A problem left by an earlier call would otherwise pass for one of this call, above all
        // in the loops, where some cases expect none.
        m_problem.reset();
        return m_context->importStacks(file, subscriptions, m_problem);
    }

    // googletest builds a new fixture for each test, so the folder is new as well. Nothing is at
    // this path until a test writes it, and its parent serves where a folder or a neighbouring
    // path is needed.
    const std::filesystem::path m_file = support::makeTemporaryFolder() / "stacks.json";
    // Empty after a success, but also after a failure that has nothing to tell the user, so the
    // result has to be checked beside it.
    std::optional<ImportProblem> m_problem;
};

/// An entry of a file, one line to a member as a user's editor may have left it.
std::string entry(const std::string& name, const std::string& id = "1", const std::string& attributes = "{}")
{
    // The arguments go in without escaping, so a quote or a backslash in one would break the
    // document. An entry takes five lines, with the name on the third, the id on the fourth and
    // the attributes on the fifth; the line numbers expected of oversized values rest on this.
    return "{\"downloadSettings\": {\"downloadFeed\": true},\n"
           " \"subscriptionInfo\": {\"type\": 1,\n"
           "  \"name\": \"" +
           name +
           "\",\n"
           "  \"id\": \"" +
           id +
           "\",\n"
           "  \"attributes\": \"" +
           attributes + "\"}}";
}

// The export has to equal the imported text byte for byte, which fixes the order of the keys, the
// lack of spaces and the `null` of an open date. A change of the written format needs the same
// change in `example`.
TEST_F(StacksFile, AnImportedFileIsExportedAsItWasAndSurvivesARestart)
{
    ImportedSubscriptions imported;
    ASSERT_EQ(import(example, imported), Result::Success);
    ASSERT_THAT(imported, ElementsAre(Field(&ImportedSubscription::name, "example"),
                                      Field(&ImportedSubscription::name, "nature")));
    // Subscribed in the order of the file, which the export before the restart has to keep.
    for (const ImportedSubscription& entry : imported)
        subscribeImported(entry);

    const std::filesystem::path exported = support::makeTemporaryFolder() / "exported.json";
    ASSERT_EQ(m_context->exportStacks(exported), Result::Success);
    EXPECT_EQ(support::readFile(exported), example);

    // The library keeps no order of its own.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    ASSERT_EQ(m_context->exportStacks(exported), Result::Success);
    ImportedSubscriptions reloaded;
    ASSERT_EQ(read(exported, reloaded), Result::Success);
    // Whole records are compared, so a date or a setting lost in storage fails here too, and not
    // just a lost name.
    EXPECT_THAT(reloaded, testing::UnorderedElementsAreArray(imported));
}

// A library without subscriptions is exported as an empty list, which reads back as one: no file that the program
// writes is one that it calls no export.
TEST_F(StacksFile, AnExportOfNoSubscriptionsReadsBackAsAListOfNone)
{
    ASSERT_EQ(m_context->exportStacks(m_file), Result::Success);
    EXPECT_EQ(support::readFile(m_file), R"({"subscriptions":[]})");
    // Begins with one default entry, so the list is empty at the end only if the read replaces
    // what it was given instead of adding to it.
    ImportedSubscriptions imported{ImportedSubscription{}};
    EXPECT_EQ(read(m_file, imported), Result::Success);
    EXPECT_THAT(imported, IsEmpty());
    EXPECT_FALSE(m_problem.has_value());
}

TEST_F(StacksFile, NamesWithMarkupQuotesAndControlCharactersReadBackAsTheyWere)
{
    const std::vector<std::string> names = {
        R"(<b>me</b><img src="http://one.test:8080/x.png">&amp;)",
        "a\r\nb\tc\x01\x1b[31m\x7f",
        "Song\u202E3pm.exe\u200B",
        R"(quote" back\slash 'single' \u0041 /)",
    };
    ImportedSubscriptions subscribed;
    for (const std::string& name : names) {
        // The argument is built before the list grows, so the ids run from 1 to 4 and no two
        // entries are alike in id.
        subscribed.push_back({.name = name,
                              .id = std::to_string(subscribed.size() + 1),
                              .type = SubscriptionType::User,
                              .settings = {.sources = {MediaSourceType::Feed}}});
        // Just the stored record is wanted here, not its posts. The export has to list a
        // subscription though its run was stopped at once.
        m_context->subscribe(subscribed.back(), {})->stop();
    }

    const std::filesystem::path exported = support::makeTemporaryFolder() / "exported.dvl";
    ASSERT_EQ(m_context->exportStacks(exported), Result::Success);
    ImportedSubscriptions reloaded;
    ASSERT_EQ(read(exported, reloaded), Result::Success) << support::readFile(exported);
    std::vector<std::string> reloadedNames;
    for (const ImportedSubscription& entry : reloaded)
        reloadedNames.push_back(entry.name);
    EXPECT_THAT(reloadedNames, testing::UnorderedElementsAreArray(names));
}

// A value of an unexpected kind costs its own field and not the file. Even an object in place of
// the list is accepted, its members being taken as the entries.
TEST_F(StacksFile, FieldsOfTheWrongKindCountAsAbsent)
{
    ImportedSubscriptions imported;
    ASSERT_EQ(import(R"({"subscriptions":{"b":{"subscriptionInfo":{"type":"1","subscribedDate":true},
                            "downloadSettings":{"fromDate":1.9,"toDate":1e30}},
                        "a":{"subscriptionInfo":{"type":true,"name":7},"downloadSettings":{"downloadLiked":true}}}})",
                     imported),
              Result::Success);
    ASSERT_EQ(imported.size(), 2u);
    // The entry under `a` comes first though the text has `b` first. Its name is the number 7,
    // which counts as none, so the name keeps its default.
    EXPECT_EQ(imported[0], (ImportedSubscription{.type = SubscriptionType::User,
                                                 .settings = {.sources = {MediaSourceType::Liked}}}));
    // The fraction of 1.9 is cut off, which gives 1, while 1e30 is more than a 64-bit integer can
    // hold and leaves `toDate` unset.
    EXPECT_EQ(imported[1], (ImportedSubscription{.settings = {.sources = {}, .fromDate = 1}}));
}

TEST_F(StacksFile, ABadDocumentLeavesTheListAsItWas)
{
    const ImportedSubscriptions before{{.name = "kept"}};
    const std::string entry = R"({"subscriptionInfo":{},"downloadSettings":{}})";
    // Puts a zero byte after each letter, which is little-endian UTF-16 as long as the text is
    // ASCII: `{` becomes 7B 00. The mark is optional because the encoding has to be recognised
    // without it too.
    const auto utf16 = [](std::string_view text, bool byteOrderMark) {
        std::string wide = byteOrderMark ? "\xFF\xFE" : "";
        for (const char letter : text)
            wide += std::string{letter, '\0'};
        return wide;
    };
    using Kind = ImportProblem::Kind;
    const struct
    {
        std::string text;
        std::optional<ImportProblem> problem;
    } cases[] = {
        {"", ImportProblem{.kind = Kind::Empty}},
        {" \r\n\t", ImportProblem{.kind = Kind::Empty}},
        {utf16(R"({"subscriptions":[]})", true), ImportProblem{.kind = Kind::Utf16}},
        {utf16(R"({"subscriptions":[]})", false), ImportProblem{.kind = Kind::Utf16}},
        // "été" in Latin-1, as an old editor may have saved a name.
        {"{\"subscriptions\":[\n{\"subscriptionInfo\":{\"name\":\"\xE9t\xE9\"}}]}",
         ImportProblem{.kind = Kind::NotUtf8}},
        {"{\"subscriptions\":[" + entry + "]} // comment", ImportProblem{.kind = Kind::NotJson, .line = 1}},
        {"{\"subscriptions\":[", ImportProblem{.kind = Kind::NotJson, .line = 1}},
        {"{\"subscriptions\":[\n" + entry + ",\n" + entry + "\n" + entry + "]}",
         ImportProblem{.kind = Kind::NotJson, .line = 4}},
        {"null", ImportProblem{.kind = Kind::NotAnExport}},
        {"[]", ImportProblem{.kind = Kind::NotAnExport}},
        {"{}", ImportProblem{.kind = Kind::NotAnExport}},
        {R"({"subscriptions":null})", ImportProblem{.kind = Kind::NotAnExport}},
        // An entry of the wrong shape fails the file, but names nothing that the user could mend.
        {"{\"subscriptions\":[" + entry + ",{\"subscriptionInfo\":{}}]}", std::nullopt},
    };
    for (const auto& [text, problem] : cases) {
        // A new copy for each case, so that a list changed by one document cannot fail the cases
        // after it.
        ImportedSubscriptions subscriptions = before;
        EXPECT_EQ(import(text, subscriptions), Result::DeserializingError) << text;
        EXPECT_EQ(m_problem, problem) << text;
        EXPECT_EQ(subscriptions, before) << text;
    }

    ImportedSubscriptions subscriptions = before;
    EXPECT_EQ(read(m_file.string() + ".missing", subscriptions), Result::FileError);
    EXPECT_EQ(read(m_file.parent_path(), subscriptions), Result::FileError);
    // Neither a pipe, whose reader would wait for a writer for ever, nor a file far larger than any export is read.
    const std::filesystem::path pipe = m_file.parent_path() / "pipe.dvl";
    support::run({"mkfifo", pipe.string()});
    EXPECT_EQ(read(pipe, subscriptions), Result::FileError);
    const std::filesystem::path huge = m_file.parent_path() / "huge.dvl";
    support::writeFile(huge, R"({"subscriptions":[]})");
    // The file grows by zero bytes to one byte past 256 MiB. It begins as a valid export, and
    // `FileError` instead of `DeserializingError` tells that it was refused for its size and not
    // for its text.
    std::filesystem::resize_file(huge, 256 * 1024 * 1024 + 1);
    EXPECT_EQ(read(huge, subscriptions), Result::FileError);
    EXPECT_EQ(subscriptions, before);
    // The same list that the failed reads left alone is emptied by a valid file, so it was the
    // failure that protected the entry.
    EXPECT_EQ(import(R"({"subscriptions":[]})", subscriptions), Result::Success);
    EXPECT_THAT(subscriptions, IsEmpty());
}

TEST_F(StacksFile, AValueFarBeyondWhatTheServiceGivesRefusesTheWholeFileAndNamesItsLine)
{
    // One character past the limit; the widest name below has exactly as many as allowed, so both
    // sides of the boundary are covered.
    const std::string longName(maxImportedTextCharacters + 1, 'a');
    // Two bytes each, so that bytes are not taken for characters.
    std::string widest;
    for (std::size_t count = 0; count < maxImportedTextCharacters; ++count)
        widest += "\u00e9";
    const std::string bigAttributes(maxImportedAttributesBytes + 1, ' ');
    // The last case has to pass: its name is 1000 characters in 2000 bytes, and its id has twenty
    // digits, more than a signed 64-bit integer can hold.
    const struct
    {
        std::string second;
        std::optional<OversizedValue> oversized;
    } cases[] = {
        {entry(longName), OversizedValue{.line = 9, .key = "name", .length = 1001, .limit = 1000}},
        {entry("ana", longName), OversizedValue{.line = 10, .key = "id", .length = 1001, .limit = 1000}},
        {entry("ana", "1", bigAttributes),
         OversizedValue{.line = 11, .key = "attributes", .length = 65537, .limit = 65536}},
        {entry(widest, "12345678901234567890"), std::nullopt},
    };
    for (const auto& [second, oversized] : cases) {
        const ImportedSubscriptions before{{.name = "kept"}};
        ImportedSubscriptions subscriptions = before;
        const Result result = import("{\"subscriptions\": [\n" + entry("first") + ",\n" + second + "]}", subscriptions);
        EXPECT_EQ(m_problem, oversized ? std::optional(ImportProblem{.kind = ImportProblem::Kind::Oversized,
                                                                     .oversized = *oversized})
                                       : std::nullopt)
            << second.substr(0, 120);
        if (oversized) {
            EXPECT_EQ(result, Result::DeserializingError);
            EXPECT_EQ(subscriptions, before);
        } else {
            EXPECT_EQ(result, Result::Success);
            ASSERT_EQ(subscriptions.size(), 2u);
            // Twice the limit in bytes, so the name was taken whole and not cut to 1000 bytes.
            EXPECT_EQ(subscriptions[1].name.size(), 2 * maxImportedTextCharacters);
        }
    }
}

// Asks after the library both at once and after a restart, since a record undone in memory could
// still be in storage, and the other way round.
TEST_F(StacksFile, ImportedRecordsAreAddedInOneTransactionOrNotAtAll)
{
    ImportedSubscriptions records;
    for (const std::string name : {"ana", "bob", "cid", "dan"})
        records.push_back(
            {.name = name, .type = SubscriptionType::User, .settings = {.sources = {MediaSourceType::Feed}}});

    // Stopped half way: nothing, not even the first half, survives a restart.
    std::vector<std::size_t> asked;
    // The callback is given the number of records stored so far, and its answer tells whether to
    // go on. It says yes at 0 and 1 and no at 2, so two of the four records have been stored by
    // then and have to be undone.
    EXPECT_THAT(m_context->addImported(records,
                                       [&](std::size_t stored) {
                                           asked.push_back(stored);
                                           return stored < 2;
                                       }),
                IsEmpty());
    EXPECT_THAT(asked, ElementsAre(0, 1, 2));
    EXPECT_THAT(m_context->subscriptions(), IsEmpty());
    // A record that cannot be a subscription refuses them all before anything is written.
    ImportedSubscriptions withInvalid = records;
    // Placed last, so that a check made record by record would have stored four before it met the
    // empty name.
    withInvalid.push_back(
        {.name = "", .type = SubscriptionType::User, .settings = {.sources = {MediaSourceType::Feed}}});
    EXPECT_THROW(m_context->addImported(withInvalid, [](std::size_t) { return true; }), std::runtime_error);
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    EXPECT_THAT(m_context->subscriptions(), IsEmpty());

    const std::vector<SubscriptionPtr> added = m_context->addImported(records, [](std::size_t) { return true; });
    ASSERT_EQ(added.size(), records.size());
    EXPECT_EQ(added[3]->name(), "dan");
    // The records returned are the library's own subscriptions, in the same order as it lists
    // them.
    EXPECT_EQ(m_context->subscriptions(), added);
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    EXPECT_EQ(m_context->subscriptions().size(), records.size());
}

// An export that emptied its target before writing would lose the earlier file as soon as the disk
// is full, which is the case built here.
TEST_F(StacksFile, AFailedExportLeavesAnEarlierFileAsItWas)
{
    EXPECT_EQ(m_context->exportStacks(m_file), Result::Success);
    EXPECT_EQ(support::readFile(m_file), R"({"subscriptions":[]})");

    subscribe(hashtag("cats"));
    const std::filesystem::path full = support::makeTemporaryFolder();
    // Mounting needs the privilege to do so, and the test cannot run without it. The small volume
    // is filled with little data and leaves the real disk alone.
    support::run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", full});
    // Written before the filler, while there is still room for it.
    support::writeFile(full / "stacks.json", "earlier");
    // Fills the volume to the last block.
    EXPECT_THROW(support::writeFile(full / "filler", support::randomBytes(1 << 20)), std::exception);

    EXPECT_EQ(m_context->exportStacks(full / "stacks.json"), Result::FileError);
    EXPECT_EQ(support::readFile(full / "stacks.json"), "earlier");
    EXPECT_EQ(m_context->exportStacks(full), Result::FileError);
    // A folder that does not exist is not created for the export.
    EXPECT_EQ(m_context->exportStacks(full / "missing" / "stacks.json"), Result::FileError);
}

} // namespace
} // namespace corvane::dravelin
