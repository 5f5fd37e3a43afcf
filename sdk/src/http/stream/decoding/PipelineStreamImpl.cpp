#include "stream/decoding/PipelineStreamImpl.h"

#include "stream/decoding/Inflater.h"

#include <corvane/utils/Ascii.h>

#include <boost/beast/http/rfc7230.hpp>

namespace corvane::http::detail {

std::unique_ptr<PipelineStreamImpl> PipelineStreamImpl::makeDecoderChain(std::string_view contentEncoding,
                                                                         std::shared_ptr<OutputStream> target)
{
    auto pipeline = std::make_unique<PipelineStreamImpl>(std::move(target));
    for (const auto token : boost::beast::http::token_list(contentEncoding)) {
        const std::string coding = ascii::toLower(token);
        if (coding == "gzip" || coding == "x-gzip")
            pipeline->m_decoders.push_back(std::make_shared<Inflater>(Inflater::Format::Gzip, pipeline->input()));
        else if (coding == "deflate")
            pipeline->m_decoders.push_back(std::make_shared<Inflater>(Inflater::Format::Zlib, pipeline->input()));
        else if (coding != "identity")
            return nullptr;
    }
    return pipeline;
}

PipelineStreamImpl::PipelineStreamImpl(std::shared_ptr<OutputStream> target) : m_target(std::move(target)) {}

std::uint64_t PipelineStreamImpl::write(std::uint64_t size, const char* data)
{
    return input()->write(size, data);
}

boost::system::error_code PipelineStreamImpl::close()
{
    for (const auto& decoder : m_decoders) {
        if (const auto ec = decoder->close())
            return ec;
    }
    return flush();
}

boost::system::error_code PipelineStreamImpl::flush()
{
    return m_target->flush();
}

} // namespace corvane::http::detail
