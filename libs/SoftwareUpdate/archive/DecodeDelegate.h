#pragma once

#include <string>

namespace corvane::lzmacxx {

/// What `corvane::archive::extract7z` reports to its caller, on the caller's thread. The caller owns it.
class DecodeDelegate
{
public:
    /// The share of entries done, 0.0 to 100.0.
    virtual void progress(double percent) = 0;
    /// Asked after each entry; true stops the run there. Any thread may set what it answers.
    virtual bool isCancelled() = 0;
    /// The one failure of a run, in UTF-8.
    virtual void error(const std::string& message) = 0;

protected:
    ~DecodeDelegate() = default;
};

} // namespace corvane::lzmacxx
