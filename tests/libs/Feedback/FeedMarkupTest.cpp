/*
 * Checks the sanitizer that reduces feed text to bold, italic, line breaks and https links, and
 * the companion that accepts picture addresses. A table of exact inputs and outputs fixes the
 * rules. A second, generated test then joins random pieces of markup and checks general properties
 * of the result, both in its spelling and in what Qt's rich text reader makes of it.
 */
#include <Feedback/feeds/FeedMarkup.h>

#include <support/qt/Printers.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <random>

using Feedback::FeedMarkup;

namespace {

TEST(FeedMarkup, KeepsBoldItalicAndWebLinksOnly)
{
    // A dropped tag normally leaves its text behind, but style, script, title and comments take
    // their content with them. Nesting is repaired: where bold closes before the italic inside it,
    // the italic is closed first, and a tag still open at the end is closed there. A stray closing
    // tag vanishes, and a link inside a link leaves only its text. Known entities stay as they
    // are, while an unknown one such as &bogus gets its ampersand escaped.
    const std::pair<QString, QString> cases[] = {
        {"Plain & simple", "Plain &amp; simple"},
        {"<b>Bold</b>, <strong>strong</strong>, <i>it</i> <EM>em</EM><br/>next",
         "<b>Bold</b>, <b>strong</b>, <i>it</i> <i>em</i><br>next"},
        {"<a href='https://one.test/a?b=1&c=2' onclick='x()' style='color:red'>Go</a>",
         "<a href=\"https://one.test/a?b=1&amp;c=2\">Go</a>"},
        {"<a href=\"http://one.test/\">web</a> <a href='ftp://one.test/'>ftp</a>", "web ftp"},
        {"<a href='file:///etc/passwd'>local</a> <a href='javascript:alert(1)'>js</a> <a>none</a>", "local js none"},
        {"<img src='http://127.0.0.2:8080/title-pixel.png'>Title", "Title"},
        {"<img src=\"file:///usr/share/pixmaps/debian-logo.png\" alt='>'>x", "x"},
        {"<div style='position:absolute;width:2000px'><table><tr><td>Session expired</td></tr></table></div>",
         "Session expired"},
        {"<font size=7 color=red>BIG</font><span style='x'>s</span>", "BIGs"},
        {"<style>b { color: red }</style><script>alert(1)</script><title>t</title>after", "after"},
        {"<!-- <img src='https://one.test/c.png'> -->kept", "kept"},
        {"<b><i>both</b> open", "<b><i>both</i></b> open"},
        {"</b>stray</i> <b>unclosed", "stray <b>unclosed</b>"},
        {"<a href='https://one.test/'>outer <a href='https://two.test/'>inner</a></a>",
         "<a href=\"https://one.test/\">outer inner</a>"},
        {"1 < 2 > 0 &lt;img src=x&gt; &#169; &bogus", "1 &lt; 2 &gt; 0 &lt;img src=x&gt; &#169; &amp;bogus"},
        {"a <b", "a &lt;b"},
        {"<a href='https://one.test/\"><img src=x>'>q</a>", "q"},
        // Line breaks are the tag's alone, and no control character is shown, written or referred to.
        {QString("Offer\r\n2026 [error] forged\x1b]0;T\x07") + QChar(0) + "\u2028\u202e" + "end<br>next",
         "Offer 2026 [error] forged]0;T end<br>next"},
        {"a&#13;&#10;b&#x1b;c&#8238;d&#x2028;e&#x85;f &#8205;", "a  bcd e f &#8205;"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FeedMarkup::sanitize(text), expected);
    }
}

TEST(FeedMarkup, TakesPicturesOnlyFromHttps)
{
    // Blanks around the address are trimmed before it is judged.
    EXPECT_EQ(FeedMarkup::pictureUrl(" https://one.test/p.png "), "https://one.test/p.png");
    // A refused address gives empty text, not an error. The https address with three slashes is
    // refused too, as it names no host.
    for (const QString url : {"http://one.test/p.png", "file:///usr/share/pixmaps/debian-logo.png", "p.png",
                              "qrc:/image/close.svg", "image://bannerProvider/x", "https:///p.png", ""})
        EXPECT_EQ(FeedMarkup::pictureUrl(url), "") << url.toStdString();
}

/// Over random soups of tags, attributes and text: what the sanitizer gives, read as rich text, holds no
/// picture, no table and no link that is not to a web page, and reads the same when sanitized again.
TEST(FeedMarkup, LeavesNothingButItsFewTagsInAnyText)
{
    // Several pieces are halves, such as a link that stops inside its quoted address, or a lone
    // quote or bracket. Joined at random they give broken attributes, unclosed comments and tags
    // within tags.
    const QStringList pieces = {"<img src='https://one.test/p.png'>",
                                "<b>",
                                "</b>",
                                "<i>",
                                "</i>",
                                "<a href='",
                                "'>",
                                "</a>",
                                "https://one.test/",
                                "file:///etc/",
                                "<table><tr><td>",
                                "</td></tr></table>",
                                "<div style='color:red'>",
                                "</div>",
                                "<style>",
                                "</style>",
                                "<!--",
                                "-->",
                                "\"",
                                "'",
                                "&",
                                "&amp;",
                                "<",
                                ">",
                                "text ",
                                "<br>",
                                "<script>",
                                "</script>",
                                "<p>",
                                "<hr>"};
    // The loop counter is the seed, so each run tests the same 500 texts, and the trace names the
    // seed and text of a failure.
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::mt19937 random(seed);
        QString text;
        // Twelve draws from the 30 pieces; the remainder keeps the index between 0 and 29.
        for (int i = 0; i < 12; ++i)
            text += pieces[static_cast<qsizetype>(random() % pieces.size())];
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text.toStdString());
        const QString clean = FeedMarkup::sanitize(text);
        // A second pass must change nothing. It would if an entity were escaped twice, or if
        // removing one tag let the text around it join into a new one.
        EXPECT_EQ(FeedMarkup::sanitize(clean), clean);

        QTextDocument document;
        document.setHtml(clean);
        // Takes everything from an opening bracket to the next closing one, so a bracket meant as
        // text has to be escaped, or it counts as a tag here.
        static const QRegularExpression tag("<[^>]*>");
        // Anchored at both ends, so an extra attribute or a single-quoted address fails. It lets
        // http links through as well; the check on the parsed document below asks for https.
        static const QRegularExpression kept(R"(^(<(/?[bi]|br|/a)>|<a href="https?://[^"<>]+">)$)");
        for (auto match = tag.globalMatch(clean); match.hasNext();)
            EXPECT_TRUE(kept.match(match.next().captured()).hasMatch()) << clean.toStdString();
        // The check above sees only spelling. This one walks the document Qt has built, fragment
        // by fragment, because the character format that marks a picture or a link belongs to a
        // fragment.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                EXPECT_FALSE(format.isImageFormat());
                EXPECT_TRUE(!format.isAnchor() || format.anchorHref().startsWith("https://"))
                    << format.anchorHref().toStdString();
            }
        }
    }
}

} // namespace
