#include "stream/decoding/PipelineStreamImpl.h"

#include "stream/decoding/Inflater.h"

#include <corvane/utils/Ascii.h>

#include <boost/beast/http/rfc7230.hpp>

#include <algorithm>
#include <optional>

namespace corvane::http::detail {

namespace {

/// The codings that the fields of that name list, in the order in which they were applied.
std::vector<std::string> codingsOf(const HttpHeaders& headers, std::string_view name)
{
    std::vector<std::string> codings;
    for (const auto& [field, value] : headers) {
        if (!ascii::equalsIgnoreCase(field, name))
            continue;
        for (const auto token : boost::beast::http::token_list(value))
            codings.push_back(ascii::toLower(token));
    }
    return codings;
}

/// Every coding to undo, joined as one list; nothing if the chunked coding is not the last alone.
std::optional<std::string> codingsToUndo(const HttpHeaders& response)
{
    std::vector<std::string> codings = codingsOf(response, "Content-Encoding");
    std::vector<std::string> transfer = codingsOf(response, "Transfer-Encoding");
    if (!transfer.empty() && transfer.back() == "chunked")
        transfer.pop_back();
    if (std::ranges::find(transfer, "chunked") != transfer.end())
        return std::nullopt;
    codings.insert(codings.end(), transfer.begin(), transfer.end());

    std::string list;
    for (const std::string& coding : codings)
        list += (list.empty() ? "" : ", ") + coding;
    return list;
}

} // namespace

std::unique_ptr<PipelineStreamImpl> PipelineStreamImpl::makeDecoderChain(const HttpHeaders& response,
                                                                         std::shared_ptr<OutputStream> target)
{
    const std::optional<std::string> codings = codingsToUndo(response);
    return codings ? makeDecoderChain(*codings, std::move(target)) : nullptr;
}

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
