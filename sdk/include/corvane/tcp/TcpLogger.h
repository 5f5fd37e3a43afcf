#pragma once

#include <corvane/utils/Logger.h>

#include <utility>

namespace corvane::tcp {

/// A logger of the channel "tcp".
class TcpLogger : public Logger
{
public:
    explicit TcpLogger(std::string className = {}, const void* tag = nullptr) : Logger("tcp", std::move(className), tag)
    {}
};

template <int Shared>
using tcp_logger_t = TcpLogger;

} // namespace corvane::tcp
