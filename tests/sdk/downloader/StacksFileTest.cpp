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
    StacksFile() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    Result import(const std::string& text, ImportedSubscriptions& subscriptions)
    {
        support::writeFile(m_file, text);
        return m_context->importStacks(m_file, subscriptions);
    }

    const std::filesystem::path m_file = support::makeTemporaryFolder() / "stacks.json";
};

TEST_F(StacksFile, AnImportedFileIsExportedAsItWasAndSurvivesARestart)
{
    ImportedSubscriptions imported;
    ASSERT_EQ(import(example, imported), Result::Success);
    ASSERT_THAT(imported, ElementsAre(Field(&ImportedSubscription::name, "example"),
                                      Field(&ImportedSubscription::name, "nature")));
    for (const ImportedSubscription& entry : imported)
        subscribeImported(entry);

    const std::filesystem::path exported = support::makeTemporaryFolder() / "exported.json";
    ASSERT_EQ(m_context->exportStacks(exported), Result::Success);
    EXPECT_EQ(support::readFile(exported), example);

    // The library keeps no order of its own.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    ASSERT_EQ(m_context->exportStacks(exported), Result::Success);
    ImportedSubscriptions reloaded;
    ASSERT_EQ(m_context->importStacks(exported, reloaded), Result::Success);
    EXPECT_THAT(reloaded, testing::UnorderedElementsAreArray(imported));
}

TEST_F(StacksFile, FieldsOfTheWrongKindCountAsAbsent)
{
    ImportedSubscriptions imported;
    ASSERT_EQ(import(R"({"subscriptions":{"b":{"subscriptionInfo":{"type":"1","subscribedDate":true},
                            "downloadSettings":{"fromDate":1.9,"toDate":1e30}},
                        "a":{"subscriptionInfo":{"type":true,"name":7},"downloadSettings":{"downloadLiked":true}}}})",
                     imported),
              Result::Success);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0], (ImportedSubscription{.type = SubscriptionType::User, .downloadLiked = true}));
    EXPECT_EQ(imported[1], (ImportedSubscription{.fromDate = 1}));
}

TEST_F(StacksFile, ABadDocumentLeavesTheListAsItWas)
{
    const ImportedSubscriptions before{{.name = "kept"}};
    const std::string entry = R"({"subscriptionInfo":{},"downloadSettings":{}})";
    for (const std::string& text : std::vector<std::string>{
             "null", "[]", "{}", R"({"subscriptions":null})",
             "{\"subscriptions\":[" + entry + ",{\"subscriptionInfo\":{}}]}",
             "{\"subscriptions\":[" + entry + "]} // comment", std::string("{\"subscriptions\":[")}) {
        ImportedSubscriptions subscriptions = before;
        EXPECT_EQ(import(text, subscriptions), Result::DeserializingError) << text;
        EXPECT_EQ(subscriptions, before) << text;
    }

    ImportedSubscriptions subscriptions = before;
    EXPECT_EQ(m_context->importStacks(m_file.string() + ".missing", subscriptions), Result::FileError);
    EXPECT_EQ(m_context->importStacks(m_file.parent_path(), subscriptions), Result::FileError);
    EXPECT_EQ(import(R"({"subscriptions":[]})", subscriptions), Result::Success);
    EXPECT_THAT(subscriptions, IsEmpty());
}

TEST_F(StacksFile, AFailedExportLeavesAnEarlierFileAsItWas)
{
    EXPECT_EQ(m_context->exportStacks(m_file), Result::Success);
    EXPECT_EQ(support::readFile(m_file), "null");

    subscribe(hashtag("cats"));
    const std::filesystem::path full = support::makeTemporaryFolder();
    support::run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", full});
    support::writeFile(full / "stacks.json", "earlier");
    // Fills the volume to the last block.
    EXPECT_THROW(support::writeFile(full / "filler", support::randomBytes(1 << 20)), std::exception);

    EXPECT_EQ(m_context->exportStacks(full / "stacks.json"), Result::FileError);
    EXPECT_EQ(support::readFile(full / "stacks.json"), "earlier");
    EXPECT_EQ(m_context->exportStacks(full), Result::FileError);
    EXPECT_EQ(m_context->exportStacks(full / "missing" / "stacks.json"), Result::FileError);
}

} // namespace
} // namespace corvane::dravelin
