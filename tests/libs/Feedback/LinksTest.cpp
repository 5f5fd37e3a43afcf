/*
 * Checks the two steps a link passes on its way out: adding the site's parameters, and opening it
 * only if its scheme is allowed. The parameters come from global state that has to be created
 * first, and most tests here release it again at their end. For mail links the opening step also
 * rebuilds the query, so that only subject and body remain.
 */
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
    // Before create has been called, the result is empty, not the unchanged link.
    EXPECT_EQ(UrlParams::addParams("page"), "");
    Feedback::ABTesting::create(7);
    UrlParams::create("p", "de_DE", "friend");

    const QString all = "source=p&utm_source=p&utm_medium=from_product&affiliate=friend&segment=7";
    // The last hash starts the fragment, so a#b#c takes the parameters before #c. A parameter
    // counts as present if its name and equals sign stand anywhere in the link. In the last case
    // utm_source= also covers source, xsegment= covers segment and affiliate= in the fragment
    // covers affiliate, which leaves only utm_medium to add.
    const std::pair<QString, QString> cases[] = {
        {"help#faq", "help?" + all + "#faq"},
        {"a#b#c", "a#b?" + all + "#c"},
        {"a#b?", "a?" + all + "#b?"},
        {"page?", "page?&" + all},
        {"page?utm_source=x&xsegment=1#affiliate=", "page?utm_source=x&xsegment=1&utm_medium=from_product#affiliate="},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(UrlParams::addParams(link), expected);
    // With all the standard parameters present, only the two options add something, and de_DE is
    // shortened to de.
    EXPECT_EQ(UrlParams::addParams("?" + all, UrlParams::LocaleOption | UrlParams::DownloadOption),
              "?" + all + "&redirect-locale=de&download=true");
}

TEST(UrlParams, NamesTheLanguageAsTheSiteDoes)
{
    // English adds no parameter. Portuguese keeps its country for Brazil but loses it for
    // Portugal, and the underscore becomes a hyphen.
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
    // The recorder takes the forbidden schemes too, so a link that got through would show up in
    // the final count.
    const support::Browser browser({"http", "https", "mailto", "own", "file", "smb", ""});
    Base::UrlScheme::create("own", "Pelmora");
    for (const char* link : {"file:///bin/sh", "/bin/sh", "smb://host/share", "http://one.test/", ""})
        EXPECT_FALSE(Feedback::openLink(link)) << link;
    // Upper case and leading white space do not matter, and own passes because it was registered
    // just above.
    for (const char* link : {"HTTPS://one.test/", "\n https://one.test/", "mailto:a@one.test", "own://word"})
        EXPECT_TRUE(Feedback::openLink(link)) << link;
    EXPECT_EQ(browser.opened().size(), 4u);
}

TEST(OpenLink, AMailLinkKeepsOnlyItsAddressSubjectAndBody)
{
    const support::Browser browser({"mailto"});
    Feedback::ABTesting::create(7);
    UrlParams::create("pelmora", "de_DE", "friend");
    // Names are decoded before they are compared, so %61ttach is dropped as attach. Of two bodies
    // the first wins, and its %26 and %3D stay encoded, as they would otherwise split the query.
    // Recipients in the query go, even where that leaves a bare mailto: behind.
    const std::pair<const char*, std::string> cases[] = {
        // A mail program attaches the file that the link names.
        {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test"},
        {"mailto:a@b.test?%61ttach=/etc/passwd&Subject=Hi&bcc=c@d.test", "mailto:a@b.test?subject=Hi"},
        {"MAILTO:a@b.test,e@f.test?cc=c@d.test&to=g@h.test&body=Tom%26Jerry%3Dfun&subject=x&body=again#part",
         "mailto:a@b.test,e@f.test?body=Tom%26Jerry%3Dfun&subject=x"},
        {"mailto:?to=a@b.test", "mailto:"},
    };
    for (const auto& [link, opened] : cases) {
        ASSERT_TRUE(Feedback::openLink(link)) << link;
        EXPECT_EQ(browser.opened().back(), opened) << link;
    }
    // As a feed's action opens its link: the parameters for the maker's site are no part of a mail.
    ASSERT_TRUE(Feedback::openLink(UrlParams::addParams("mailto:a@b.test?subject=Hi", UrlParams::LocaleOption)));
    EXPECT_EQ(browser.opened().back(), "mailto:a@b.test?subject=Hi");
    UrlParams::release();
}

} // namespace
