#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::advertisement {

/// One advertisement that a `provider` has drawn. It never changes, so any thread may read it.
class instance
{
public:
    virtual const std::string& id() const = 0;
    /// The page that a click opens.
    virtual const std::string& url() const = 0;
    /// Empty if the text is not valid UTF-8.
    virtual const std::u16string& text() const = 0;
    virtual const std::string& textUtf8() const = 0;
    virtual const std::string& bannerUrl() const = 0;
    /// Empty: whoever shows the banner fetches it from `bannerUrl`.
    virtual const std::vector<std::uint8_t>& banner() const = 0;

protected:
    ~instance() = default;
};

} // namespace corvane::advertisement
