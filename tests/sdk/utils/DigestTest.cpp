#include <corvane/utils/Ascii.h>
#include <corvane/utils/Hex.h>
#include <corvane/utils/Md5Context.h>
#include <corvane/utils/Regex.h>

#include <support/Files.h>
#include <support/Process.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(Md5, EqualsMd5sumAfterEveryPiece)
{
    const auto file = support::makeTemporaryFolder() / "message";
    std::string message;
    Md5Context context;
    for (const std::size_t size : {0, 1, 54, 1, 7, 1, 64, 65, 63, 100'003}) {
        const std::string piece = support::randomBytes(size, message.size());
        context.append(piece.data(), piece.size());
        support::writeFile(file, message += piece);
        EXPECT_EQ(ascii::toLower(toHex(context.finish())), support::run({"md5sum", file}).substr(0, 32))
            << message.size();
    }
    context.reset();
    EXPECT_EQ(toSqlBlobLiteral(context.finish()), "X'D41D8CD98F00B204E9800998ECF8427E'");
    EXPECT_EQ(toSqlBlobLiteral(std::nullopt), "null");
}

TEST(Uuid, IsRandomAndOfVersionFour)
{
    const std::string uuid = generateUuidString();
    EXPECT_TRUE(regexMatch(uuid, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")) << uuid;
    EXPECT_NE(generateUuidString(), uuid);
}

} // namespace
