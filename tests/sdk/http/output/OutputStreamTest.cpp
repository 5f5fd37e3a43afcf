/*
 * Writes through the output streams and compares the files, hashes and error codes that result.
 * File streams continue at a given size and open either at once or at the first write. The digest
 * streams wrap another stream, so that one write serves the check, the hash and the text.
 */
#include <corvane/http/output/CheckedOutputStream.h>
#include <corvane/http/output/FileStreamLazy.h>
#include <corvane/http/output/Md5HashOutputStream.h>
#include <corvane/http/output/StringOutputStream.h>
#include <corvane/utils/Errors.h>

#include <support/Files.h>

using namespace corvane;

namespace {

TEST(FileStreamTest, StartsAfreshOrContinuesAtTheGivenSize)
{
    const auto path = support::makeTemporaryFolder() / "ñ";
    // The cases share one file and build on each other: 2 keeps "ne", 6 is one past the 5 bytes
    // there and leaves a zero byte, and 0 empties the file. The length 9 keeps that zero byte from
    // ending the literal.
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "new"}, {2, "nenew"}, {6, {"nenew\0new", 9}}, {0, "new"}};
    for (const auto& [size, content] : cases) {
        FileStream stream(path, size);
        EXPECT_EQ(stream.write(3, "new"), 3u);
        EXPECT_FALSE(stream.close());
        EXPECT_EQ(stream.write(4, "late"), 0u);
        EXPECT_EQ(support::readFile(path), content);
    }
}

TEST(FileStreamTest, ReportsWhatItCannotOpenOrStore)
{
    const auto folder = support::makeTemporaryFolder();
    EXPECT_THROW(FileStream(folder, 0), errors::invalid_operation);
    EXPECT_THROW(FileStream(folder / "missing", 5), errors::invalid_operation);
    // A folder that has gone may be a library moved away, whose old place must not fill up again.
    EXPECT_THROW(FileStream(folder / "gone" / "file", 0), errors::invalid_operation);
    EXPECT_TRUE(support::listFiles(folder).empty());

    // Every write to /dev/full fails for lack of space, yet a small one can sit in a buffer, so
    // the error is asked of close() or flush().
    FileStream closed("/dev/full", 0);
    closed.write(4, "tail");
    EXPECT_EQ(closed.close(), errors::kv_errc::not_enough_space);

    FileStream flushed("/dev/full", 0);
    flushed.write(4, "tail");
    EXPECT_EQ(flushed.flush(), errors::kv_errc::not_enough_space);
    // The failure is not forgotten once flush() has told it.
    EXPECT_EQ(flushed.close(), errors::kv_errc::not_enough_space);
}

TEST(FileStreamTest, TheLazyOneTouchesNothingUntilItsFirstWrite)
{
    const auto path = support::makeTemporaryFolder() / "file";
    support::writeFile(path, "partial");
    EXPECT_FALSE(FileStreamLazy(path, 0).close());
    EXPECT_EQ(support::readFile(path), "partial");

    // Keeps "part" of "partial" and appends the y.
    FileStreamLazy stream(path, 4);
    stream.write(1, "y");
    stream.close();
    EXPECT_EQ(stream.write(4, "late"), 0u);
    EXPECT_EQ(support::readFile(path), "party");
}

TEST(DigestStreamTest, HashesAndChecksWhatPassesThrough)
{
    // Hex digits of either case must be accepted.
    const std::string md5OfAbc = "900150983CD24FB0d6963f7d28e17f72";
    const auto text = std::make_shared<StringOutputStream>();
    const auto hashed = std::make_shared<Md5HashOutputStream>(text);
    const auto checked = CheckedOutputStream::createMd5CheckStream(hashed, md5OfAbc);

    checked->write(1, "a");
    // Asking midway does not end the hash: the next write still counts.
    EXPECT_FALSE(checked->check());
    EXPECT_NE(hashed->hash(), HexToBytes(md5OfAbc));
    checked->write(2, "bc");
    EXPECT_TRUE(checked->check());
    EXPECT_EQ(hashed->hash(), HexToBytes(md5OfAbc));
    EXPECT_EQ(text->text(), "abc");

    // An MD5 takes 32 digits; 30 and 34 make whole bytes, but the wrong number of them.
    for (const std::size_t digits : {30, 31, 34})
        EXPECT_THROW(CheckedOutputStream::createMd5CheckStream(nullptr, std::string(digits, '0')),
                     std::invalid_argument);

    // A download that starts its output over is hashed from the new start; one that cannot start over keeps its hash.
    ASSERT_TRUE(hashed->restart());
    hashed->write(3, "abc");
    EXPECT_EQ(hashed->hash(), HexToBytes(md5OfAbc));
    EXPECT_EQ(text->text(), "abc");
    Md5HashOutputStream unrestartable(checked);
    EXPECT_FALSE(unrestartable.restart());

    Md5HashOutputStream onFullDisk(createFileStreamLazy("/dev/full", 0));
    onFullDisk.write(3, "abc");
    EXPECT_TRUE(onFullDisk.close());
}

} // namespace
