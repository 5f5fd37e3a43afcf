#pragma once

#include <corvane/advertisement/context.h>
#include <corvane/advertisement/instance.h>
#include <corvane/utils/Encoding.h>

namespace corvane::advertisement {

/// An instance with its own copy of the entry, so that it can outlive the provider.
class instance_impl final : public instance
{
public:
    explicit instance_impl(details::rotation entry) : m_entry(std::move(entry)), m_text(pathToWide(m_entry.text)) {}

    const std::string& id() const override { return m_entry.id; }
    const std::string& url() const override { return m_entry.url; }
    const std::u16string& text() const override { return m_text; }
    const std::string& textUtf8() const override { return m_entry.text; }
    const std::string& bannerUrl() const override { return m_entry.bannerurl; }
    const std::vector<std::uint8_t>& banner() const override { return m_banner; }

private:
    const details::rotation m_entry;
    const std::u16string m_text;
    const std::vector<std::uint8_t> m_banner;
};

} // namespace corvane::advertisement
