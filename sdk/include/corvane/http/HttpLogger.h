#pragma once

#include <corvane/utils/Logger.h>

#include <utility>

namespace corvane::http {

/// A logger of the channel "http".
class HttpLogger : public Logger
{
public:
    explicit HttpLogger(std::string className = {}, const void* tag = nullptr)
        : Logger("http", std::move(className), tag)
    {}
};

template <int Shared>
using http_logger_t = HttpLogger;

} // namespace corvane::http
