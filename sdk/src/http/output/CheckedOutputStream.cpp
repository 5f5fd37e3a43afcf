#include <corvane/http/output/CheckedOutputStream.h>

#include <corvane/http/output/CheckedOutputStreamMD5.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace corvane {

std::shared_ptr<CheckedOutputStream> CheckedOutputStream::createMd5CheckStream(std::shared_ptr<OutputStream> stream,
                                                                               const std::string& expectedHex)
{
    const std::vector<unsigned char> bytes = HexToBytes(expectedHex);
    Md5Digest expected;
    if (bytes.size() != expected.size())
        throw std::invalid_argument("CheckedOutputStream::createMd5CheckStream: invalid hex string");
    std::ranges::copy(bytes, expected.begin());
    return std::make_shared<CheckedOutputStreamMD5>(std::move(stream), expected);
}

std::vector<unsigned char> HexToBytes(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("HexToBytes: invalid hex string");
    std::vector<unsigned char> bytes;
    for (std::size_t offset = 0; offset < hex.size(); offset += 2)
        bytes.push_back(static_cast<unsigned char>(std::strtol(hex.substr(offset, 2).c_str(), nullptr, 16)));
    return bytes;
}

} // namespace corvane
