#include <corvane/utils/Format.h>
#include <corvane/utils/InheritableSharedFromThis.h>
#include <corvane/utils/MakeSharedHelper.h>
#include <corvane/utils/MediaSettings.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

struct Reader : std_inheritable_enable_shared_from_this<Reader>
{};

struct Writer : std_inheritable_enable_shared_from_this<Writer>
{};

class Stream : public Reader, public Writer
{
protected:
    Stream() = default;
};

TEST(InheritableSharedFromThis, AllBasesShareOneOwner)
{
    const std::shared_ptr<Stream> stream = std::make_shared<MakeSharedHelper<Stream>>();
    const std::shared_ptr<Reader> reader = stream->Reader::shared_from_this();
    const std::shared_ptr<Writer> writer = stream->Writer::weak_from_this().lock();
    EXPECT_EQ(reader, stream);
    EXPECT_EQ(writer, stream);
    EXPECT_EQ(stream.use_count(), 3);
    EXPECT_THROW(Reader().weak_from_this(), std::bad_weak_ptr);
}

TEST(MediaSettings, CopiesAreIndependentAndMergedEntriesWin)
{
    const auto first = media_settings::create()->set("b", "1")->set("a", "");
    const auto copy = media_settings::create(first)->merge(nullptr);
    copy->merge(media_settings::create()->set("b", media_settings::number_text(0.1)));

    EXPECT_EQ(format("%1%", *copy), R"({"a":"";"b":"0.10000000000000001"})");
    EXPECT_EQ(first->get("b"), "1");
    EXPECT_EQ(first->try_get("a"), "");
    EXPECT_EQ(first->try_get("c"), std::nullopt);
}

} // namespace
