#include "FeedMarkup.h"

#include <Base/text/Transform.h>
#include <corvane/utils/LoggableText.h>

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Feedback {

namespace {

/// A tag of the text, as the scanner met it.
struct Tag
{
    QString name;
    bool closing = false;
    QString href;
};

/// The tags kept, each under the name it is written with; "strong" and "em" are written as "b" and "i".
QString keptName(const QString& name)
{
    if (name == "b" || name == "strong")
        return "b";
    if (name == "i" || name == "em")
        return "i";
    if (name == "a" || name == "br")
        return name;
    return {};
}

/// Elements whose content is no text to show.
bool dropsContent(const QString& name)
{
    return name == "script" || name == "style" || name == "head" || name == "title" || name == "template";
}

bool isWebLink(const QString& href)
{
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

QString attributeValue(const QString& attributes, const QString& name)
{
    static const QRegularExpression attribute(
        R"re(([a-zA-Z_:][-a-zA-Z0-9_:.]*)\s*(?:=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re");
    for (auto match = attribute.globalMatch(attributes); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(1).compare(name, Qt::CaseInsensitive) == 0)
            return found.captured(2) + found.captured(3) + found.captured(4);
    }
    return {};
}

/// The text between "<" and ">" as a tag; an empty name for a comment, a declaration or no tag at all.
Tag parseTag(const QString& inside)
{
    static const QRegularExpression shape(R"(^\s*(/?)\s*([a-zA-Z][a-zA-Z0-9]*)([\s\S]*)$)");
    const QRegularExpressionMatch match = shape.match(inside);
    if (!match.hasMatch())
        return {};
    Tag tag{match.captured(2).toLower(), !match.captured(1).isEmpty(), QString()};
    if (tag.name == "a" && !tag.closing)
        tag.href = attributeValue(match.captured(3), "href");
    return tag;
}

/// Where the tag that starts at `start` ends, quoted ">" passed over; -1 if it does not.
qsizetype tagEnd(const QString& text, qsizetype start)
{
    QChar quote;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

/// Whether the "<" at `at` opens a tag, a closing tag, a comment or a declaration; otherwise it is text.
bool startsTag(const QString& text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar next = text[at + 1];
    return (next.isLetter() && next.unicode() < 0x80) || next == '/' || next == '!' || next == '?';
}

/// The character that a numeric reference such as "&#13;" or "&#x1b;" names; none for a named one.
std::optional<char32_t> referredCharacter(QStringView reference)
{
    if (!reference.startsWith(u"&#"))
        return std::nullopt;
    const bool hex = reference[2] == 'x' || reference[2] == 'X';
    return char32_t(reference.mid(hex ? 3 : 2).chopped(1).toUInt(nullptr, hex ? 16 : 10));
}

/// Text escaped for rich text, as `Base::Transform::lineText` gives it: a line break is the tag's alone, and no
/// control character is shown, nor referred to. Other character references that are well-formed stay as they are.
QString escapeText(const QString& text)
{
    static const QRegularExpression reference(R"(^&(?:[a-zA-Z][a-zA-Z0-9]{1,31}|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});)");
    const QString line = Base::Transform::lineText(text);
    QString escaped;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QRegularExpressionMatch found =
            c == '&' ? reference.match(QStringView(line).mid(i, 40)) : QRegularExpressionMatch();
        const std::optional<char32_t> referred =
            found.hasMatch() ? referredCharacter(found.capturedView()) : std::nullopt;
        if (c == '&' && !found.hasMatch()) {
            escaped += "&amp;";
        } else if (referred && corvane::isControlCharacter(*referred)) {
            escaped += Base::Transform::lineText(QString::fromUcs4(&*referred, 1));
            i += found.capturedLength() - 1;
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

class Sanitizer
{
public:
    QString run(const QString& text)
    {
        qsizetype position = 0;
        while (position < text.size()) {
            const qsizetype open = text.indexOf('<', position);
            if (open < 0) {
                addText(text.mid(position));
                break;
            }
            addText(text.mid(position, open - position));
            if (!startsTag(text, open)) {
                addText("<");
                position = open + 1;
                continue;
            }
            if (text.mid(open, 4) == "<!--") {
                const qsizetype close = text.indexOf("-->", open + 4);
                position = close < 0 ? text.size() : close + 3;
                continue;
            }
            const qsizetype close = tagEnd(text, open);
            if (close < 0) {
                // A "<" that opens no tag is text.
                addText(text.mid(open));
                break;
            }
            addTag(parseTag(text.mid(open + 1, close - open - 1)));
            position = close + 1;
        }
        while (!m_open.isEmpty())
            m_result += "</" + m_open.takeLast() + ">";
        return m_result;
    }

private:
    void addText(const QString& text)
    {
        if (m_dropping.isEmpty())
            m_result += escapeText(text);
    }

    void addTag(const Tag& tag)
    {
        if (dropsContent(tag.name)) {
            if (!tag.closing)
                m_dropping.append(tag.name);
            else if (m_dropping.contains(tag.name))
                m_dropping.resize(m_dropping.lastIndexOf(tag.name));
            return;
        }
        const QString name = keptName(tag.name);
        if (name.isEmpty() || !m_dropping.isEmpty())
            return;
        if (name == "br") {
            m_result += "<br>";
        } else if (tag.closing) {
            close(name);
        } else if (name == "a") {
            // A link inside a link, or one to no web page, keeps only its text.
            if (!m_open.contains("a") && isWebLink(tag.href)) {
                m_result +=
                    "<a href=\"" + QUrl(tag.href.trimmed()).toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">";
                m_open.append(name);
            }
        } else {
            m_result += "<" + name + ">";
            m_open.append(name);
        }
    }

    /// Closes `name` and what was opened inside it; a tag that is not open is dropped.
    void close(const QString& name)
    {
        const qsizetype at = m_open.lastIndexOf(name);
        if (at < 0)
            return;
        while (m_open.size() > at)
            m_result += "</" + m_open.takeLast() + ">";
    }

    QString m_result;
    QStringList m_open;
    QStringList m_dropping;
};

} // namespace

QString FeedMarkup::sanitize(const QString& text)
{
    return Sanitizer().run(text);
}

QString FeedMarkup::pictureUrl(const QString& url)
{
    const QUrl picture(url.trimmed(), QUrl::StrictMode);
    const bool secure = picture.isValid() && picture.scheme() == "https" && !picture.host().isEmpty();
    return secure ? picture.toString(QUrl::FullyEncoded) : QString();
}

} // namespace Feedback
