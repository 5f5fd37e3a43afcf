#include <Base/system/UrlScheme.h>
#include <Feedback/analytics/ABTesting.h>
#include <Feedback/links/OpenLink.h>
#include <Feedback/links/UrlParams.h>

#include <support/feedback/Browser.h>
#include <support/qt/Printers.h>

using Feedback::UrlParams;

namespace {

TEST(UrlParams, AddsWhatTheLinkLacks)
{
    EXPECT_EQ(UrlParams::addParams("page"), "");
    Feedback::ABTesting::create(7);
    UrlParams::create("p", "de_DE", "friend");

    const QString all = "source=p&utm_source=p&utm_medium=from_product&affiliate=friend&segment=7";
    const std::pair<QString, QString> cases[] = {
        {"help#faq", "help?" + all + "#faq"},
        {"a#b#c", "a#b?" + all + "#c"},
        {"a#b?", "a?" + all + "#b?"},
        {"page?", "page?&" + all},
        {"page?utm_source=x&xsegment=1#affiliate=", "page?utm_source=x&xsegment=1&utm_medium=from_product#affiliate="},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(UrlParams::addParams(link), expected);
    EXPECT_EQ(UrlParams::addParams("?" + all, UrlParams::LocaleOption | UrlParams::DownloadOption),
              "?" + all + "&redirect-locale=de&download=true");
}

TEST(UrlParams, NamesTheLanguageAsTheSiteDoes)
{
    const std::pair<QString, QString> cases[] = {{"en_GB", ""},
                                                 {"pt_BR", "&redirect-locale=pt-BR"},
                                                 {"pt_PT", "&redirect-locale=pt"},
                                                 {"zh_tw", "&redirect-locale=zh-tw"}};
    for (const auto& [language, parameter] : cases) {
        UrlParams::create("p", language, "");
        EXPECT_EQ(UrlParams::addParams("?utm_source=&utm_medium=", UrlParams::LocaleOption),
                  "?utm_source=&utm_medium=" + parameter);
        UrlParams::release();
    }
}

TEST(OpenLink, OpensOnlyHarmlessSchemes)
{
    const support::Browser browser({"http", "https", "mailto", "own", "file", "smb", ""});
    Base::UrlScheme::create("own", "Pelmora");
    for (const char* link : {"file:///bin/sh", "/bin/sh", "smb://host/share", "http://one.test/", ""})
        EXPECT_FALSE(Feedback::openLink(link)) << link;
    for (const char* link : {"HTTPS://one.test/", "\n https://one.test/", "mailto:a@one.test", "own://word"})
        EXPECT_TRUE(Feedback::openLink(link)) << link;
    EXPECT_EQ(browser.opened().size(), 4u);
}

} // namespace
