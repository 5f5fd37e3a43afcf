/*
 * Marks the links that the application opens as coming from it. `addParams` sets the fragment
 * aside, appends what `missingParameters` lists and puts the fragment back at the end. Source,
 * locale and affiliate are fixed when the object is made, so later calls only read them.
 */
#include <Feedback/links/UrlParams.h>

#include <Feedback/analytics/ABTesting.h>

#include <QLocale>

namespace Feedback {
namespace {

/// The site tells regional variants apart for three languages only.
QString siteLocale(const QString& language)
{
    // A system name such as "pt_BR" becomes "pt-BR", matches the list regardless of case and stays
    // whole, while "de_DE" is cut to "de".
    const QString tag = (language.isEmpty() ? QLocale::system().name() : QString(language)).replace('_', '-');
    return QStringList{"pt-br", "zh-cn", "zh-tw"}.contains(tag, Qt::CaseInsensitive) ? tag : tag.left(2);
}

} // namespace

UrlParams::UrlParams(const QString& source, const QString& language, const QString& affiliate)
    : m_source(source), m_locale(siteLocale(language)), m_affiliate(affiliate)
{}

QString UrlParams::addParams(const QString& url, Options options)
{
    const UrlParams* const self = instance();
    if (!self)
        return {};

    const qsizetype fragmentStart = url.contains('#') ? url.lastIndexOf('#') : url.size();
    QString link = url.left(fragmentStart);
    // Only the first parameter of a link without a query takes '?': with the source "app",
    // "page#top" starts as "page?source=app&utm_source=app" and still ends in "#top".
    for (const QString& parameter : self->missingParameters(url, options))
        link += (link.contains('?') ? '&' : '?') + parameter;
    return link + url.mid(fragmentStart);
}

QStringList UrlParams::missingParameters(const QString& url, Options options) const
{
    QStringList parameters;
    const auto addIfAbsent = [&](const QString& prefix, const QString& value) {
        if (!url.contains(prefix))
            parameters << prefix + value;
    };

    addIfAbsent("source=", m_source);
    addIfAbsent("utm_source=", m_source);
    addIfAbsent("utm_medium=", "from_product");
    if (!m_affiliate.isEmpty())
        addIfAbsent("affiliate=", m_affiliate);
    if (options.testFlag(LocaleOption) && !m_locale.isEmpty() && m_locale != "en")
        parameters << "redirect-locale=" + m_locale;
    if (options.testFlag(DownloadOption))
        parameters << "download=true";
    if (ABTesting::isCreated())
        addIfAbsent("segment=", QString::number(ABTesting::segment()));
    return parameters;
}

} // namespace Feedback
