/*
 * Adds to the base translator a list of language names whose index selects the language. Row i of
 * the list belongs to entry i of the language codes, and both directions between index and code
 * rest on that. The base constructor finds the codes and applies the first language before the
 * list is built.
 */
#include <Gui/Translator.h>

#include <QHash>

namespace Gui {

void Translator::createInstance(const QString& prefix, const QString& locale)
{
    createAs<Translator>(prefix, locale);
}

Translator* Translator::instance()
{
    // The cast gives null where there is no instance yet, as well as for one of another class.
    return qobject_cast<Translator*>(BaseTranslator::instance());
}

Translator* Translator::create(QQmlEngine*, QJSEngine*)
{
    return Base::Qml::programSingleton(instance());
}

// The lookup is exact, so "zh_tw" is found and "zh_TW" gives an empty string.
QString Translator::languages(const QString& code)
{
    // clang-format off
    static const QHash<QString, QString> nativeNames{
        {"ar", "العربية"},
        {"be", "Беларуская мова"},
        {"bg", "Български език"},
        {"cs", "Čeština"},
        {"da", "Dansk"},
        {"de", "Deutsch"},
        {"el", "ελληνικά"},
        {"en", "English"},
        {"es", "Español"},
        {"et", "Eesti keel"},
        {"fi", "Suomi"},
        {"fo", "Føroyskt"},
        {"fr", "Français"},
        {"he", "עברית"},
        {"hi", "हिन्दी"},
        {"hr", "Hrvatski jezik"},
        {"hu", "Magyar"},
        {"it", "Italiano"},
        {"ja", "日本語"},
        {"ko", "한국어"},
        {"lt", "Lietuvių kalba"},
        {"lv", "Latviešu valoda"},
        {"mk", "Македонски јазик"},
        {"mt", "Malti"},
        {"nl", "Nederlands"},
        {"no", "Norsk"},
        {"pl", "Język polski"},
        {"pt", "Português"},
        {"ro", "Limba română"},
        {"ru", "Русский"},
        {"sk", "Slovenčina"},
        {"sl", "Slovenščina"},
        {"sq", "Gjuha shqipe"},
        {"sr", "Српски језик"},
        {"sv", "Svenska"},
        {"th", "ไทย"},
        {"tr", "Türkçe"},
        {"uk", "Українська мова"},
        {"ur", "اردو"},
        {"yi", "ייִדיש"},
        {"zh", "中文（简体）"},
        {"zh_tw", "中文（繁体字）"},
    };
    // clang-format on
    return nativeNames.value(code);
}

Translator::Translator(const QString& prefix, const QString& locale)
    : BaseTranslator(prefix, locale), m_languageList(languageNames())
{
    // The base constructor emitted its signal before this part of the object existed, so the index
    // is set by hand. Connecting afterwards keeps this first move from being taken for a user's
    // choice.
    onLanguageChanged();
    connect(&m_languageList, &ListModelWithIndex::indexChanged, this, &Translator::applyChosenLanguage);
}

void Translator::onLanguageChanged()
{
    m_languageList.setIndex(static_cast<int>(languageCodes().indexOf(currentLanguage())));
}

QVariantList Translator::languageNames() const
{
    QVariantList names;
    // A code without a known name still gets a row, an empty one, as skipping it would shift the
    // later rows against their codes.
    for (const QString& code : languageCodes())
        names << (code.isEmpty() ? tr("System", "language") : languages(code));
    return names;
}

void Translator::applyChosenLanguage()
{
    const int index = m_languageList.index();
    // With the codes "", "de" and "en", index 2 picks "en"; an index outside the list, such as -1
    // for no selection, changes nothing.
    if (index >= 0 && index < languageCodes().size())
        changeLanguage(languageCodes().at(index), false);
}

} // namespace Gui
