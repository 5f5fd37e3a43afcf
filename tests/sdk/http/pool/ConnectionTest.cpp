/*
 * Runs HTTP transactions over plain TCP against nginx or scripted peers. The fixture's open()
 * connects a transport and hands it to a connection; transact() then queues a request together
 * with the answer to fill and a handler, which passes its code to an Inbox. The work runs on the
 * fixture's pool thread, so the test thread can block in next(). A test waits for a transaction's
 * code before it reads the answer, which may still be changing until then.
 */
#include <corvane/http/pool/connection.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/runtime/stop/StopSource.h>
#include <corvane/tcp/TcpErrors.h>
#include <corvane/tcp/direct.h>

#include <support/Files.h>
#include <support/Inbox.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/dynamic_body.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <future>

using namespace corvane;
using namespace std::chrono_literals;
namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;
using Get = beast::http::request<beast::http::empty_body>;
using Text = beast::http::response<beast::http::string_body>;
using Errors = support::Inbox<error_code>;

namespace {

/// Answers the one connect it is given.
struct ConnectJob final : tcp::connection::connect_job_base
{
    using connect_job_base::connect_job_base;
    // A second completion would throw, as a promise takes only one value.
    void complete(const error_code& ec, int) override { result.set_value(ec); }
    std::promise<error_code> result;
};

class ConnectionTest : public testing::Test
{
protected:
    // Blocks until the pool thread has answered the connect. A failed connect is recorded as a
    // test failure, but a connection is returned all the same.
    std::shared_ptr<http::connection> open(std::uint16_t port, std::chrono::nanoseconds timeout = 60s)
    {
        auto transport = std::make_unique<tcp::direct>(executor.get_executor());
        auto job = std::make_unique<ConnectJob>(transport->get_impl(),
                                                asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                                                "one.test", false);
        auto connected = job->result.get_future();
        tcp::connection::lock_type lock(transport->get_mutex());
        transport->async_connect(lock, std::move(job));
        // Released before the wait below, which would otherwise hold up whatever needs the mutex
        // to finish the connect.
        lock.unlock();
        EXPECT_EQ(connected.get(), error_code());
        return std::make_shared<http::connection>("one.test", std::to_string(port), false, std::move(transport),
                                                  timeout);
    }

    static Get get(const std::string& target, beast::http::verb method = beast::http::verb::get)
    {
        Get request(method, target, 11);
        request.set(beast::http::field::host, "one.test");
        return request;
    }

    asio::thread_pool executor{1};
    // Shared by the transactions that pass it on: codes come out in the order of their arrival and
    // do not say which request they belong to.
    const Errors errors;
    const support::Nginx nginx{{.server = R"(
        location = /ok { return 200 "fine"; }
        location = /close { keepalive_requests 1; return 200 "last"; })",
                                .logFormat = "$connection $request_uri"}};
};

TEST_F(ConnectionTest, RunsQueuedTransactionsInOrderOnOneConnection)
{
    const std::string large = support::randomBytes(20'000'000);
    nginx.put("/large", large);
    const auto connection = open(80);

    Get first = get("/ok"), head = get("/ok", beast::http::verb::head), download = get("/large");
    Text firstAnswer, headAnswer;
    beast::http::response<beast::http::file_body> downloadAnswer;
    const auto path = support::makeTemporaryFolder() / "large";
    error_code opened;
    downloadAnswer.body().open(path.c_str(), beast::file_mode::write, opened);
    ASSERT_FALSE(opened);

    connection->transact(first, firstAnswer, {}, errors);
    connection->transact(head, headAnswer, {}, errors);
    connection->transact(download, downloadAnswer, {}, errors);
    for (int answered = 0; answered < 3; ++answered)
        EXPECT_EQ(errors.next(), error_code());
    downloadAnswer.body().close();

    EXPECT_EQ(firstAnswer.body(), "fine");
    EXPECT_EQ(headAnswer.body(), "");
    // The HEAD answer announces 4 bytes that never follow. Read like the answer to a GET, it would
    // swallow the start of the next one.
    EXPECT_EQ(headAnswer[beast::http::field::content_length], "4");
    EXPECT_TRUE(support::readFile(path) == large);
    // The state is read under the connection's mutex: nothing is queued any more, and the
    // connection can be used again.
    const std::lock_guard lock(connection->mutex());
    EXPECT_TRUE(connection->idle());
    EXPECT_FALSE(connection->must_close());
}

TEST_F(ConnectionTest, SendsAFileAndRefusesBodiesItCannotCarry)
{
    const std::string content = support::randomBytes(1'000'000);
    const support::Inbox<std::string> received;
    const support::ScriptedPeer peer([received](support::PeerConnection& connection) {
        // Copies of an Inbox share their contents: the script fills its own copy, and the test
        // reads the outer one.
        received(connection.readRequest().body);
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nstored");
        // Keeps the connection open, so that the refusal below cannot come from a closed one.
        connection.stall();
    });
    const auto path = support::makeTemporaryFolder() / "upload";
    support::writeFile(path, content);
    beast::http::request<beast::http::file_body> upload(beast::http::verb::put, "/upload", 11);
    error_code opened;
    upload.body().open(path.c_str(), beast::file_mode::read, opened);
    ASSERT_FALSE(opened);
    upload.prepare_payload();

    const auto connection = open(peer.port());
    Text answer;
    connection->transact(upload, answer, {}, errors);
    EXPECT_EQ(errors.next(), error_code());
    EXPECT_TRUE(received.next() == content);
    EXPECT_EQ(answer.body(), "stored");

    Get request = get("/");
    beast::http::response<beast::http::dynamic_body> unknown;
    connection->transact(request, unknown, {}, errors);
    // An answer type that the connection does not support is reported through the handler like any
    // other error.
    EXPECT_EQ(errors.next(), http::error::feature_not_implemented);
}

TEST_F(ConnectionTest, AClosingAnswerEndsTheQueueBehindIt)
{
    const auto connection = open(80);
    Get last = get("/close"), later = get("/ok"), refused = get("/ok");
    Text lastAnswer, laterAnswer, refusedAnswer;
    connection->transact(last, lastAnswer, {}, errors);
    connection->transact(later, laterAnswer, {}, errors);
    EXPECT_EQ(errors.next(), error_code());
    // The request behind the closing answer gets an error instead of waiting, and one handed in
    // after the close gets the same.
    EXPECT_EQ(errors.next(), http::error::connection_closed_by_server);
    EXPECT_EQ(lastAnswer.body(), "last");

    connection->transact(refused, refusedAnswer, {}, errors);
    EXPECT_EQ(errors.next(), http::error::connection_closed_by_server);
}

TEST_F(ConnectionTest, AnAnswerThatComesTooLateNeverReachesTheNextRequest)
{
    // Declared before the peer, whose script waits on it, so it is destroyed later. get_future()
    // may be called only once, which suffices for a single connection.
    std::promise<void> late;
    const support::ScriptedPeer slow([&](support::PeerConnection& connection) {
        connection.readUntil("\r\n\r\n");
        late.get_future().wait();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
        connection.stall();
    });
    const auto connection = open(slow.port(), 100ms);
    Get first = get("/"), second = get("/");
    Text firstAnswer, secondAnswer;
    connection->transact(first, firstAnswer, {}, errors);
    EXPECT_EQ(errors.next(), tcp::error::timeout);
    // The peer answers only after the timeout has been reported, so these bytes belong to a
    // request already given up. A connection that stayed in use would hand "late" to the second
    // one.
    late.set_value();
    connection->transact(second, secondAnswer, {}, errors);
    EXPECT_EQ(errors.next(), http::error::connection_closed_by_server);
    EXPECT_EQ(secondAnswer.body(), "");
}

TEST_F(ConnectionTest, ReadsWhatServersSendBesidesAPlainAnswer)
{
    // Each case gives the bytes sent, the code and the body. Without a length the body runs until
    // the peer closes. The 100 is skipped, a cut body keeps its 3 of 10 bytes, and a header of
    // 20,000 bytes still fits where 40,000 exceeds the limit.
    const std::pair<std::string, std::pair<error_code, std::string>> cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\nto the end", {{}, "to the end"}},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", {{}, "ok"}},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\ncut", {beast::http::error::partial_message, "cut"}},
        // More than the read buffer holds at first, which has to grow for it.
        {"HTTP/1.1 200 OK\r\nX-Long: " + std::string(20000, 'x') + "\r\nContent-Length: 4\r\n\r\nlong", {{}, "long"}},
        {"HTTP/1.1 200 OK\r\nX-Long: " + std::string(40000, 'x') + "\r\nContent-Length: 4\r\n\r\nlong",
         {beast::http::error::header_limit, ""}},
    };
    // Copied to a vector, so that one more case can be added in builds without sanitizers: a
    // length too large to allocate, which must come back as a code and not as an exception.
    std::vector<std::pair<std::string, std::pair<error_code, std::string>>> all(std::begin(cases), std::end(cases));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers end the process where such an allocation would fail.
    all.push_back({"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nbody",
                   {make_error_code(boost::system::errc::not_enough_memory), ""}});
#endif
    for (const auto& [answer, expected] : all) {
        const support::ScriptedPeer peer([answer](support::PeerConnection& connection) {
            connection.readUntil("\r\n\r\n");
            // The script ends here and the connection closes, which completes the first case's
            // body and cuts off the third's.
            connection.write(answer);
        });
        const auto connection = open(peer.port());
        Get request = get("/");
        Text response;
        connection->transact(request, response, {}, errors);
        EXPECT_EQ(errors.next(), expected.first) << answer.substr(0, 30);
        EXPECT_EQ(response.body(), expected.second);
    }
}

TEST_F(ConnectionTest, AnswersThatArriveTogetherGoToTheirOwnRequests)
{
    const support::ScriptedPeer eager([](support::PeerConnection& connection) {
        // Both answers with the first request: the second one waits in the read buffer.
        connection.readUntil("\r\n\r\n");
        // The script reads one request and sends nothing more. If the bytes behind "first" were
        // lost, the second transaction would wait in vain. The 6 is the length of the chunk
        // "second", and the 0 ends that body.
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst"
                         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecond\r\n0\r\n\r\n");
        connection.stall();
    });
    const auto connection = open(eager.port());
    Get first = get("/1"), second = get("/2");
    Text firstAnswer, secondAnswer;
    // An inbox of its own shows which request each code belongs to.
    const Errors secondErrors;
    connection->transact(first, firstAnswer, {}, errors);
    connection->transact(second, secondAnswer, {}, secondErrors);
    EXPECT_EQ(errors.next(), error_code());
    EXPECT_EQ(secondErrors.next(), error_code());
    EXPECT_EQ(firstAnswer.body(), "first");
    EXPECT_EQ(secondAnswer.body(), "second");
}

TEST_F(ConnectionTest, StopsAndShutdownsAnswerEveryTransactionOnce)
{
    std::promise<void> answer;
    const support::ScriptedPeer held([&](support::PeerConnection& connection) {
        connection.readUntil("\r\n\r\n");
        answer.get_future().wait();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        connection.stall();
    });
    const auto connection = open(held.port());
    Get running = get("/"), canceled = get("/"), waiting = get("/");
    Text runningAnswer, canceledAnswer, waitingAnswer;
    stop_source stop;
    connection->transact(running, runningAnswer, {}, errors);
    // Only this one has a stop token, so the stop ends it in the queue while the first still waits
    // for its answer.
    connection->transact(canceled, canceledAnswer, stop.get_token(), errors);
    connection->transact(waiting, waitingAnswer, {}, errors);
    stop.request_stop({});
    EXPECT_EQ(errors.next(), asio::error::operation_aborted);

    const Errors shutdown;
    // The shutdown aborts the queued request before the peer has answered, but lets the one
    // already sent finish, and then succeeds.
    connection->async_shutdown(shutdown);
    EXPECT_EQ(errors.next(), asio::error::operation_aborted);
    answer.set_value();
    EXPECT_EQ(errors.next(), error_code());
    EXPECT_EQ(runningAnswer.body(), "ok");
    EXPECT_EQ(shutdown.next(), error_code());
    // Three transactions have given three codes by now; a fourth would be a handler called twice.
    EXPECT_TRUE(errors.takeAll().empty());
}

} // namespace

namespace {

TEST_F(ConnectionTest, AShutdownThatNeverGetsItsTurnTellsWhy)
{
    const support::Inbox<std::string> asked;
    const support::ScriptedPeer silent([asked](support::PeerConnection& connection) {
        asked(connection.readUntil("\r\n\r\n"));
        connection.stall();
    });
    const auto connection = open(silent.port());
    Get request = get("/");
    Text response;
    connection->transact(request, response, {}, errors);
    // Waits until the peer has the request, so the transaction is surely in progress when the
    // shutdown comes.
    asked.next();
    const Errors shutdown;
    connection->async_shutdown(shutdown);
    // The transaction never ends, so the shutdown cannot follow it as in the test above, and
    // reports the operation that is in its way.
    EXPECT_EQ(shutdown.next(), tcp::error::operation_pending);

    // A closed transport has nothing left to shut down.
    stop_source stop;
    Get canceled = get("/");
    Text canceledResponse;
    const auto other = open(silent.port());
    // Keeps this code apart from `errors`, where the first request's may still arrive.
    const Errors canceledErrors;
    other->transact(canceled, canceledResponse, stop.get_token(), canceledErrors);
    asked.next();
    // Unlike a stop in the queue, one that hits a request already sent costs the connection its
    // transport.
    stop.request_stop({});
    EXPECT_EQ(canceledErrors.next(), asio::error::operation_aborted);
    other->async_shutdown(shutdown);
    EXPECT_EQ(shutdown.next(), error_code());
}

} // namespace
