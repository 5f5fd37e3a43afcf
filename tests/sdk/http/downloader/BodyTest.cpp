/*
 * Builds HTTP answers byte by byte, serves them to a download and checks the body and the result
 * code that come out. The helpers chain: one compresses, others wrap the bytes in a header and
 * framing, another cuts the end off, and the wire text then goes to a check that starts its own
 * peer and download. Tests that need a real server or a local file use nginx or a file URL
 * instead. Output, answer policy, method and options are set before the run, and body and headers
 * are read after it.
 */
#include "Download.h"

#include <corvane/http/output/FileStream.h>
#include <corvane/http/output/FileStreamLazy.h>
#include <corvane/utils/Errors.h>
#include <corvane/utils/Format.h>

#include <support/Files.h>
#include <support/Nginx.h>

#include <zlib.h>

using namespace corvane::http;
using corvane::errors::kv_errc;
using support::ScriptedPeer;

namespace {

// zlib picks the wrapper from the window bits: 16 added means a gzip header and trailer, the plain
// value a zlib wrapper, and a negative one bare deflate data without header or checksum.
constexpr int gzipFormat = MAX_WBITS + 16;
constexpr int zlibFormat = MAX_WBITS;
constexpr int rawFormat = -MAX_WBITS;

// Compresses in a single call. That works because the buffer has the size deflateBound gives,
// which is asked after deflateInit2 so that it covers the chosen wrapper; total_out then trims the
// unused rest.
std::string packed(std::string data, int format = gzipFormat)
{
    z_stream zlib{};
    deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, format, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::string result(deflateBound(&zlib, data.size()), '\0');
    zlib.next_in = reinterpret_cast<Bytef*>(data.data());
    zlib.avail_in = data.size();
    zlib.next_out = reinterpret_cast<Bytef*>(result.data());
    zlib.avail_out = result.size();
    deflate(&zlib, Z_FINISH);
    result.resize(zlib.total_out);
    deflateEnd(&zlib);
    return result;
}

// The coding is copied into the header and never compared with the body, so a caller can pair a
// name with bytes that don't match it.
std::string encodedResponse(const std::string& coding, const std::string& body)
{
    return response("200 OK", "Content-Encoding: " + coding + "\r\n", body);
}

// Each chunk is its size in hex, a line end, the data and a line end. A body of 300 in chunks of
// 17 gives seventeen chunks headed "11" and a last one of 11 bytes headed "b". An empty body
// leaves just the closing "0" chunk. The chunk size must not be zero, or the offset would never
// advance.
std::string chunkedResponse(const std::string& body, std::size_t chunkSize,
                            const std::string& codings = "Transfer-Encoding: chunked\r\n")
{
    std::string bytes = "HTTP/1.1 200 OK\r\n" + codings + "\r\n";
    for (std::size_t offset = 0; offset < body.size(); offset += chunkSize) {
        const std::string chunk = body.substr(offset, chunkSize);
        bytes += corvane::format("%1$x\r\n%2%\r\n", chunk.size(), chunk);
    }
    return bytes + "0\r\n\r\n";
}

// The size must not exceed the length: the unsigned subtraction would wrap and the bytes would
// come back uncut.
std::string withoutTail(const std::string& bytes, std::size_t size)
{
    return bytes.substr(0, bytes.size() - size);
}

// Bodies are compared inside EXPECT_TRUE so that a failure prints two sizes and the header instead
// of megabytes of random bytes.
void expectBody(const std::string& wire, const std::string& body, const std::string& scheme = "http")
{
    const ScriptedPeer peer(answering(wire, scheme));
    Download download(urlOf(peer, scheme));
    EXPECT_EQ(download.run(), complete) << wire.substr(0, wire.find("\r\n\r\n"));
    EXPECT_TRUE(download.body() == body) << download.body().size() << " bytes for " << body.size();
}

// The peer is declared before the download, so it is still there when the download is destroyed.
error_code resultOf(const std::string& wire, const std::string& scheme = "http",
                    std::shared_ptr<corvane::OutputStream> output = nullptr)
{
    const ScriptedPeer peer(answering(wire, scheme));
    Download download(urlOf(peer, scheme));
    download.output = std::move(output);
    return download.run();
}

} // namespace

TEST(Body, ArrivesWholeInEveryFraming)
{
    for (const std::string scheme : {"http", "https"}) {
        // Around the read buffer's size, and beyond the parser's default limit.
        for (const std::size_t size : {0, 1, 32'768, 32'769, 9'000'000}) {
            const std::string body = support::randomBytes(size);
            // The same body is framed in three ways: by the plain response helper, by chunks, and
            // by neither length nor chunks, where the end of the connection is the end of the
            // body.
            expectBody(response("200 OK", "", body), body, scheme);
            expectBody(chunkedResponse(body, 5'000), body, scheme);
            expectBody("HTTP/1.1 200 OK\r\n\r\n" + body, body, scheme);
        }
    }
}

TEST(Body, SurvivesBeingSplitAnywhere)
{
    // Over TLS each write is a record, and each record a read.
    const std::string body = support::randomBytes(300);
    // The handler captures the body and the certificate by reference, so both are declared before
    // the peer and outlive it.
    const auto certificate = support::makeCertificate();
    const ScriptedPeer peer([&](support::PeerConnection& connection) {
        connection.startTls(certificate);
        connection.readRequest();
        // Interim answers come first, and say nothing about the body.
        const std::string wire = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
                                 "HTTP/1.1 100 Continue\r\n\r\n" +
                                 chunkedResponse(body, 17);
        // The step follows the connection's number, so the cuts fall in different places from one
        // connection to another. The added one keeps it above zero, since a zero step would loop
        // forever.
        const std::size_t step = connection.number() + 1;
        for (std::size_t offset = 0; offset < wire.size(); offset += step)
            connection.write(wire.substr(offset, step));
    });
    for (int attempt = 0; attempt < 24; ++attempt) {
        Download download(urlOf(peer, "https"));
        EXPECT_EQ(download.run(), complete) << attempt;
        EXPECT_TRUE(download.body() == body) << attempt;
    }
}

TEST(Body, FollowsAHeaderWhoseLinesEndWithABareLf)
{
    // The body's own line ends stay as they came.
    const std::string body = "one\n\ntwo\r\n\r\nthree\n";
    const std::string length = "Content-Length: " + std::to_string(body.size());
    for (const std::string& wire : {
             "HTTP/1.1 200 OK\n" + length + "\n\n" + body,
             "HTTP/1.1 200 OK\r\n" + length + "\n\r\n" + body,
             "HTTP/1.1 200 OK\n" + length + "\r\n\n" + body,
             "HTTP/1.1 103 Early Hints\nLink: </a.css>\n\nHTTP/1.1 200 OK\n" + length + "\n\n" + body,
         }) {
        expectBody(wire, body);
    }

    // Mixes both line ends in one header and sends it byte by byte, so a line end may be split
    // between two reads.
    const std::string wire = "HTTP/1.1 200 OK\nX: y\r\n" + length + "\n\n" + body;
    const ScriptedPeer trickling([&](support::PeerConnection& connection) {
        connection.readRequest();
        for (const char byte : wire)
            connection.write(std::string(1, byte));
    });
    Download download(urlOf(trickling));
    EXPECT_EQ(download.run(), complete);
    EXPECT_EQ(download.body(), body);
}

// Browsers take a status line that ends with its code, so servers send it.
TEST(Body, FollowsAStatusLineWithoutReason)
{
    // The body itself looks like a status line without a reason. Its 14 bytes must come through
    // untouched, even when an interim answer precedes the real one.
    const std::string body = "HTTP/1.1 200\r\n";
    const std::string fields = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (const std::string& wire :
         {"HTTP/1.1 200\r\n" + fields, "HTTP/1.0 200\n" + fields, "HTTP/1.1 103\r\n\r\nHTTP/1.1 200\r\n" + fields}) {
        expectBody(wire, body);
    }
    // A missing reason doesn't hide the code, so 404 is still reported as such, while a code of
    // four digits is refused instead of being read as 200.
    EXPECT_EQ(resultOf("HTTP/1.1 404\r\n" + fields), makeStatusError(404));
    EXPECT_EQ(resultOf("HTTP/1.1 2000\r\n" + fields), ParseError::bad_status);
}

TEST(Body, ACutOrMalformedResponseIsAFailure)
{
    const std::string body = support::randomBytes(100'000);
    for (const std::string& wire : {response("200 OK", "", body), chunkedResponse(body, 5'000)}) {
        // In the chunked wire the last 5 bytes are exactly the closing chunk, so the data is whole
        // and the download must still fail. Leaving 20 bytes cuts inside the header, just after
        // the 17 bytes of the status line.
        for (const std::size_t missing : {std::size_t{1}, std::size_t{5}, std::size_t{50'000}, wire.size() - 20}) {
            EXPECT_EQ(resultOf(withoutTail(wire, missing)), ParseError::partial_message) << missing;
            EXPECT_EQ(resultOf(withoutTail(wire, missing), "https"), asio::ssl::error::stream_truncated) << missing;
        }
    }
    // A connection that ends before the first byte has its own code, distinct from an answer that
    // was begun and cut.
    EXPECT_EQ(resultOf(""), ParseError::end_of_stream);
    EXPECT_EQ(resultOf(response("000 Nothing", "", "page")), ParseError::bad_status);
    // Together with the next check this brackets the header limit: a field of 12,000 bytes passes
    // and one of 20,000 does not.
    EXPECT_EQ(resultOf(response("200 OK", "Big: " + std::string(20'000, 'x') + "\r\n")), ParseError::buffer_overflow);
    expectBody(response("200 OK", "Big: " + std::string(12'000, 'x') + "\r\n", "fits"), "fits");
}

TEST(Body, AnyStatusBut200IsAnErrorWhosePageIsReadOnlyOnRequest)
{
    for (const unsigned status : {206, 304, 399, 404, 418, 520, 999}) {
        // A 304 answer carries no body by definition, so its page is empty.
        const std::string page = status == 304 ? "" : "page";
        const ScriptedPeer peer(answering(response(std::to_string(status) + " Text", "", page)));
        Download refusing(urlOf(peer));
        EXPECT_EQ(refusing.run(), makeStatusError(status));
        EXPECT_EQ(refusing.body(), "");

        Download accepting(urlOf(peer));
        accepting.answer = acceptEverything;
        EXPECT_EQ(accepting.run(), complete);
        EXPECT_EQ(accepting.body(), page);
    }
    EXPECT_EQ(makeStatusError(404).message(), "Not Found");
    // The status error also compares equal to the generic condition, so a caller can test for it
    // without knowing HTTP codes.
    EXPECT_EQ(makeStatusError(403), errc::permission_denied);
}

TEST(Body, IsDecoded)
{
    // The random part hardly shrinks, so the input is long; the run of one letter shrinks to very
    // little, so a few input bytes yield a great deal of output.
    const std::string body = support::randomBytes(70'000) + std::string(1'000'000, 'a');
    expectBody(encodedResponse("X-Gzip", packed(body)), body);
    expectBody(encodedResponse("deflate", packed(body, zlibFormat)), body);
    // Codings are listed in the order they were applied: gzip first, deflate around it. Decoding
    // starts from the end of the list and passes over identity.
    expectBody(encodedResponse("gzip, identity, deflate", packed(packed(body), zlibFormat)), body);
    // A gzip stream may consist of several members, whose contents are joined.
    expectBody(encodedResponse("gzip", packed(body) + packed("second member")), body + "second member");
    expectBody(encodedResponse("gzip", packed(std::string(32'768, 'a'))), std::string(32'768, 'a'));
    // No bytes at all count as an empty body, not as a cut gzip stream.
    expectBody(encodedResponse("gzip", ""), "");

    const support::Nginx nginx({.server = "gzip on; gzip_types *;"});
    nginx.put("/file", body);
    Download download("https://one.test/file");
    EXPECT_EQ(download.run(), complete);
    // The header keeps its value after decoding, which also proves that nginx did compress the
    // file.
    EXPECT_EQ(download.downloader().responseHeaders().value("content-encoding"), "gzip");
    EXPECT_TRUE(download.body() == body);
}

// Transfer codings are undone after the content codings, each in the reverse order of its fields and lists; the
// parser takes the chunked one, which may only come last. Any other order, or a coding unknown, is refused.
TEST(Body, IsDecodedFromEveryTransferCoding)
{
    const std::string body = support::randomBytes(50'000) + std::string(200'000, 'a');
    const std::string gzipped = packed(body);
    expectBody(chunkedResponse(gzipped, 7'000, "Transfer-Encoding: gzip, chunked\r\n"), body);
    // Two fields act as one list, and the coding's name is matched without regard to case.
    expectBody(chunkedResponse(gzipped, 7'000, "Transfer-Encoding: gzip\r\nTransfer-Encoding: Chunked\r\n"), body);
    // The body is deflated first and gzipped around that, so the chunks come off first, then gzip,
    // then deflate.
    expectBody(chunkedResponse(packed(packed(body, zlibFormat)), 500,
                               "Content-Encoding: deflate\r\nTransfer-Encoding: identity, gzip, chunked\r\n"),
               body);
    // Without chunked, the connection ends the body.
    expectBody("HTTP/1.1 200 OK\r\nTransfer-Encoding: deflate\r\nConnection: close\r\n\r\n" + packed(body, zlibFormat),
               body);

    for (const char* codings : {"chunked, gzip", "chunked, chunked", "br, chunked"}) {
        const std::string wire = chunkedResponse(gzipped, 7'000, std::string("Transfer-Encoding: ") + codings + "\r\n");
        EXPECT_EQ(resultOf(wire), asio::error::no_protocol_option) << codings;
    }
}

TEST(Body, ThatCannotBeDecodedIsAFailure)
{
    const std::string body = support::randomBytes(1'000);
    std::string badChecksum = packed(body);
    // A gzip stream ends with four checksum bytes and four length bytes. The sixth byte from the
    // end lies in the checksum, so the data inflates whole and only the check can fail.
    badChecksum[badChecksum.size() - 6] ^= 1;
    // The framing is complete in these cases, so the failure has to come from decoding. The fourth
    // starts a second member and stops after one byte; in the last the outer layer is intact and
    // the inner one is cut, so every layer must notice its own missing end.
    const std::pair<std::string, std::string> cases[] = {
        {"gzip", body},
        {"gzip", badChecksum},
        {"gzip", withoutTail(packed(body), 1)},
        {"gzip", packed(body) + packed(body).substr(0, 1)},
        {"deflate", packed(body, rawFormat)},
        {"gzip, deflate", packed(withoutTail(packed(body), 500), zlibFormat)},
    };
    for (const auto& [coding, bytes] : cases)
        EXPECT_EQ(resultOf(encodedResponse(coding, bytes)), errc::bad_address) << coding << ' ' << bytes.size();
    EXPECT_EQ(resultOf(encodedResponse("gzip, br", packed(body))), asio::error::no_protocol_option);
}

TEST(Body, ThatCannotBeStoredIsAFailure)
{
    // The small one fails only when it is flushed.
    for (const std::size_t size : {100, 100'000}) {
        const std::string body = support::randomBytes(size);
        for (const std::string& wire : {response("200 OK", "", body), encodedResponse("gzip", packed(body))}) {
            // Linux lets /dev/full be opened and fails writes to it for lack of space. The path
            // below uses /dev/null as a folder, so no file can exist there. With gzip, the storage
            // error must come through rather than a decoding one.
            EXPECT_EQ(resultOf(wire, "http", std::make_shared<corvane::FileStream>("/dev/full", 0)),
                      kv_errc::not_enough_space);
            EXPECT_EQ(resultOf(wire, "http", std::make_shared<corvane::FileStreamLazy>("/dev/null/file", 0)),
                      kv_errc::file_write_failed);
        }
    }
}

TEST(Body, LeavesTheOutputOpenForTheNextRequest)
{
    const auto path = support::makeTemporaryFolder() / "file";
    const auto file = std::make_shared<corvane::FileStream>(path, 0);
    EXPECT_EQ(resultOf(encodedResponse("gzip", packed("one ")), "http", file), complete);
    EXPECT_EQ(resultOf(response("200 OK", "", "two"), "http", file), complete);
    // The stream is still held here, so both bodies must have been flushed by the end of their
    // runs, not by its destruction.
    EXPECT_EQ(support::readFile(path), "one two");
}

TEST(Body, StopsWhereTheOwnerAsks)
{
    const support::Nginx nginx;
    nginx.put("/file", support::randomBytes(200'000));

    Download head("https://one.test/file");
    head.downloader().setMethod(boost::beast::http::verb::head);
    // The answer to HEAD announces 200,000 bytes that never follow, and the run must end without
    // waiting for them.
    EXPECT_EQ(head.run(), error_code());
    EXPECT_EQ(head.downloader().responseHeaders().value("Content-Length"), "200000");

    // The range ends the download with the read that reaches it, and reads end as the bytes come.
    const std::tuple<const char*, const char*, std::size_t, std::size_t> cases[] = {
        {option::interruptOnHeaders, "1", 0, 0},
        {option::interruptOnFinishRange, " 40000 ", 40'000, 199'999},
        {option::interruptOnFinishRange, "-5", 200'000, 200'000},
    };
    for (const auto& [key, value, least, most] : cases) {
        Download download("https://one.test/file");
        download.downloader().setOption(key, value);
        EXPECT_EQ(download.run(), complete);
        EXPECT_GE(download.body().size(), least) << value;
        EXPECT_LE(download.body().size(), most) << value;
    }
}

TEST(Body, OfAFileUrlIsTheFile)
{
    const auto folder = support::makeTemporaryFolder();
    const std::string content = support::randomBytes(65'536);
    support::writeFile(folder / "file", content);

    Download download("file://" + (folder / "file").string());
    EXPECT_EQ(download.run(), complete);
    EXPECT_TRUE(download.body() == content);

    // Its path is percent-encoded, as a blank must be; a plus is no blank there.
    support::writeFile(folder / "a file+1", content);
    // The "%20" must be decoded to find the file, while the plus must stay as it is.
    Download named("file://" + folder.string() + "/a%20file+1");
    EXPECT_EQ(named.run(), complete);
    EXPECT_TRUE(named.body() == content);

    EXPECT_EQ(Download("file://" + (folder / "missing").string()).run(), errc::no_such_file_or_directory);
    EXPECT_EQ(Download("file://" + folder.string()).run(), errc::no_such_file_or_directory);
    // It opens, and its first page cannot be read.
    EXPECT_EQ(Download("file:///proc/self/mem").run(), errc::io_error);
}
