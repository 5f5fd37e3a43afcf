#pragma once

#include <corvane/http/output/OutputStream.h>

#include <string>

namespace corvane {

/// Collects the bytes in memory.
class StringOutputStream final : public OutputStream
{
public:
    std::uint64_t write(std::uint64_t size, const char* data) override;
    boost::system::error_code close() override { return {}; }
    boost::system::error_code flush() override { return {}; }
    bool restart() override;

    const std::string& text() const { return m_text; }

    /// Gives the bytes away without copying them, and starts empty again.
    std::string take();

private:
    std::string m_text;
};

} // namespace corvane
