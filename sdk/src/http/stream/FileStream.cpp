/*
 * Serves a local file through the asynchronous interface of a source. The file work is done at
 * once and blocks the caller; only the completion is posted to the executor, so it never runs
 * inside the call that started it.
 */
#include "stream/FileStream.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>

#include <filesystem>

namespace corvane::http::detail {

FileStream::FileStream(asio::any_io_executor executor, std::string path)
    : m_executor(std::move(executor)), m_path(std::move(path))
{}

void FileStream::asyncOpen(Completion completion)
{
    // A folder would open like a file.
    std::error_code ignored;
    // A path that can't be examined gives false instead of throwing, and the open then decides.
    if (!std::filesystem::is_directory(m_path, ignored))
        m_file.open(m_path, std::ios::binary);
    const error_code ec = isOpen() ? error_code() : make_error_code(errc::no_such_file_or_directory);
    asio::post(m_executor, std::bind_front(std::move(completion), ec));
}

void FileStream::asyncReadSome(asio::mutable_buffer buffer, ReadCompletion completion)
{
    const auto [ec, size] = read(buffer);
    asio::post(m_executor, std::bind_front(std::move(completion), ec, size));
}

void FileStream::asyncClose(Completion completion)
{
    close();
    asio::post(m_executor, std::bind_front(std::move(completion), error_code()));
}

void FileStream::close()
{
    m_file.close();
}

bool FileStream::isOpen() const
{
    return m_file.is_open();
}

std::pair<error_code, std::size_t> FileStream::read(asio::mutable_buffer buffer)
{
    // A short read sets failbit along with eofbit, so another read after the end gets
    // not_connected, not eof again.
    if (!isOpen() || m_file.fail())
        return {asio::error::not_connected, 0};

    m_file.read(static_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    const auto size = static_cast<std::size_t>(m_file.gcount());
    if (m_file.bad())
        return {make_error_code(errc::io_error), size};
    if (m_file.eof())
        return {asio::error::eof, size};
    // The buffer is full and more may follow. Eight bytes read four at a time give 4 and 4 with
    // need_buffer, then 0 with eof; ten bytes end with 2 and eof.
    return {beast::http::error::need_buffer, size};
}

} // namespace corvane::http::detail
