#pragma once

#include <corvane/http/context/HttpHeaders.h>
#include <corvane/http/output/OutputStream.h>

#include <memory>
#include <string_view>
#include <vector>

namespace corvane::http::detail {

/// Takes a body as it arrives and writes it, decoded, to a target. It holds no bytes back and never closes the target,
/// which a later request may want to continue.
class PipelineStreamImpl final : public OutputStream
{
public:
    /// The pipeline for the value of a Content-Encoding field; null if that names anything but gzip, x-gzip, deflate
    /// and identity. An empty value passes the bytes through.
    static std::unique_ptr<PipelineStreamImpl> makeDecoderChain(std::string_view contentEncoding,
                                                                std::shared_ptr<OutputStream> target);
    /// The pipeline for every coding of a response: its content codings, then its transfer codings, each undone in
    /// the reverse order of its fields and lists. The chunked coding is the parser's to undo, so it may only come
    /// last; null where it comes anywhere else, or where a coding is unknown.
    static std::unique_ptr<PipelineStreamImpl> makeDecoderChain(const HttpHeaders& response,
                                                                std::shared_ptr<OutputStream> target);

    explicit PipelineStreamImpl(std::shared_ptr<OutputStream> target);

    /// Throws std::runtime_error for damaged data, and whatever the target throws.
    std::uint64_t write(std::uint64_t size, const char* data) override;
    /// Checks that every coding came to its end, and flushes the target.
    boost::system::error_code close() override;
    boost::system::error_code flush() override;

private:
    const std::shared_ptr<OutputStream>& input() const { return m_decoders.empty() ? m_target : m_decoders.back(); }

    std::shared_ptr<OutputStream> m_target;
    /// In the order in which the codings were applied, so the bytes enter at the last.
    std::vector<std::shared_ptr<OutputStream>> m_decoders;
};

} // namespace corvane::http::detail
