#include "stream/HttpStream.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace corvane::http::detail {

HttpStream::HttpStream(const asio::any_io_executor& executor, StreamOptions options, const void* logTag)
    : HttpBase(executor, std::move(options), "HttpStream", logTag)
{}

void HttpStream::asyncHandshake(Resume resume)
{
    asio::post(socket().get_executor(), std::move(resume));
}

void HttpStream::asyncShutdown(Resume resume)
{
    asio::post(socket().get_executor(), std::move(resume));
}

void HttpStream::asyncSend(const MessageParts& parts, Resume resume)
{
    asio::async_write(socket(), parts, std::move(resume));
}

void HttpStream::asyncReceive(asio::mutable_buffer space, Resume resume)
{
    socket().async_read_some(space, std::move(resume));
}

} // namespace corvane::http::detail
