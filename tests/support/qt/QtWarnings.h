#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace support {

/// Collects the warnings and errors of Qt and QML, from any thread, while it lives. They are still printed.
/// One at a time.
class QtWarnings
{
public:
    QtWarnings();
    ~QtWarnings();

    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    std::vector<std::string> all() const;
};

} // namespace support
