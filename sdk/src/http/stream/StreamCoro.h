#pragma once

#include "stream/Types.h"

#include <corvane/http/HttpLogger.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>

namespace corvane::http::detail {

class HttpBase;
class StreamCoro;

/// The completion handler that continues a coroutine, and keeps it alive until then.
struct Resume
{
    void operator()(error_code ec = {}, std::size_t transferred = 0) const;

    std::shared_ptr<StreamCoro> coro;
};

/// One procedure on an HttpBase, written top to bottom in step(). It waits for one operation at a time and calls its
/// completion exactly once, never from inside spawn().
///
/// After the stream's close() no further step runs: the coroutine ends with operation_aborted, even if what it waited
/// for has succeeded. That is what keeps a closed stream from connecting or sending again.
class StreamCoro : public std::enable_shared_from_this<StreamCoro>, protected asio::coroutine
{
public:
    StreamCoro(const StreamCoro&) = delete;
    StreamCoro& operator=(const StreamCoro&) = delete;
    virtual ~StreamCoro() = default;

    void start();

protected:
    using Endpoints = asio::ip::tcp::resolver::results_type;

    StreamCoro(HttpBase& stream, Completion completion, const char* logClass);

    /// Goes on after a wait that ended with `ec`, up to the next wait or to finish().
    virtual void step(error_code ec) = 0;
    /// Writes the record of a coroutine that ends with a failure.
    virtual void logFailure(error_code ec) const;

    Resume resume() { return {shared_from_this()}; }
    /// A wait that fills `endpoints`.
    void resolve(const std::string& host, const std::string& service, Endpoints& endpoints);
    void finish(error_code ec = {});

    HttpBase& stream() const { return *m_stream; }
    const HttpLogger& log() const { return m_log; }
    /// The byte count of the latest read or write.
    std::size_t transferred() const { return m_transferred; }

private:
    friend Resume;

    void run(error_code ec);

    std::shared_ptr<HttpBase> m_stream;
    Completion m_completion;
    HttpLogger m_log;
    std::size_t m_transferred = 0;
    bool m_hasWaited = false;
};

/// Makes a coroutine and runs its first step.
template <class Coro, class... Args>
void spawn(HttpBase& stream, Completion completion, Args&&... args)
{
    std::make_shared<Coro>(stream, std::move(completion), std::forward<Args>(args)...)->start();
}

/// Notes the failure of a step that does not matter to the result.
void logIfFailed(const Logger& log, const char* operation, error_code ec);

} // namespace corvane::http::detail
