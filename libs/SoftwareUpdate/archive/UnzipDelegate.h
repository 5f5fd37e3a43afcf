#pragma once

#include <string>

namespace corvane::minizipcxx {

/// What `corvane::archive::extractZip` reports to its caller, on the caller's thread. The caller owns it.
class UnzipDelegate
{
public:
    /// The share of entries done, 0.0 to 100.0.
    virtual void progress(double percent) = 0;
    /// Asked after each entry; true stops the run there. Any thread may set what it answers.
    virtual bool isCancelled() = 0;
    /// A failure, in UTF-8. A permissions failure does not end the run.
    virtual void error(const std::string& message) = 0;

protected:
    ~UnzipDelegate() = default;
};

} // namespace corvane::minizipcxx
