/*
 * Scans the compiled-in translation files once, at construction, for the languages and modules
 * they offer, then applies a language. Each switch stores the choice, sets the default locale,
 * replaces the installed translators and at last emits the signal. The resource has to be
 * registered before the scan, which would otherwise find nothing.
 */
#include <Gui/BaseTranslator.h>

#include <Base/core/SettingsWriter.h>
#include <Base/system/Region.h>

#include <QDir>
// This macro does not work inside a namespace.
static void registerTranslations()
{
    Q_INIT_RESOURCE(Gui_translations);
}

namespace Gui {
namespace {

constexpr char translationsDir[] = ":/i18n";
constexpr char localeKey[] = "locale";
constexpr char english[] = "en";

/// The names of the matching files, without their extension.
QStringList findTranslations(const QStringList& patterns)
{
    QStringList names;
    for (const QFileInfo& file : QDir(translationsDir).entryInfoList(patterns, QDir::Files | QDir::Readable))
        names << file.baseName();
    return names;
}

// For the empty code the system's first interface language counts, and its locale name only where
// that list is empty.
QLocale localeOf(const QString& language)
{
    if (!language.isEmpty())
        return QLocale(language);
    const QLocale system = QLocale::system();
    return QLocale(system.uiLanguages().value(0, system.name()));
}

void loadBestMatch(QTranslator& translator, const QString& module, const QString& localeName)
{
    for (const QString& language : {localeName, localeName.toLower(), localeName.left(2).toLower(), QString(english)}) {
        if (translator.load(module + '_' + language, translationsDir))
            return;
    }
}

} // namespace

BaseTranslator::BaseTranslator(const QString& prefix, const QString& locale) : m_languageCodes{QString()}
{
    registerTranslations();
    // With the prefix "app", the file "app_zh_TW.qm" gives the code "zh_tw".
    for (const QString& name : findTranslations({prefix + "_??.qm", prefix + "_??_??.qm"}))
        m_languageCodes << name.mid(prefix.size() + 1).toLower();
    for (const QString& name : findTranslations({"*_en.qm"}))
        m_modules << name.left(name.lastIndexOf('_'));

    // Forced, because the current language is still empty here and the empty code, the system's
    // language, would otherwise count as already in use.
    BaseTranslator::changeLanguage(locale.isEmpty() ? Base::SettingsWriter::value(localeKey).toString() : locale, true);
}

void BaseTranslator::changeLanguage(QString language, bool force)
{
    if (language == m_currentLanguage && !force)
        return;
    if (!m_languageCodes.contains(language)) {
        // Checking that English is on offer ends the recursion; without it the language in use
        // stays.
        if (m_languageCodes.contains(english))
            changeLanguage(english, force);
        return;
    }

    Base::SettingsWriter::setValue(localeKey, language);
    const QLocale locale = localeOf(language);
    // Language and script follow the choice, while the country comes from the region setting.
    QLocale::setDefault(QLocale(locale.language(), locale.script(), Base::regionNationCode(false)));
    m_log.info("Using locale " + locale.name());
    installTranslators(locale);

    // Set before the signal, so that bindings evaluated again read the new language.
    m_currentLanguage = language;
    emit languageChanged();
}

void BaseTranslator::installTranslators(const QLocale& locale)
{
    // A translator takes itself off the application when it is deleted.
    m_translators.clear();
    for (const QString& module : std::as_const(m_modules)) {
        auto translator = std::make_unique<QTranslator>();
        loadBestMatch(*translator, module, locale.name());
        // Qt searches the translator installed last first, so a later module wins where two
        // translate the same text.
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

} // namespace Gui
