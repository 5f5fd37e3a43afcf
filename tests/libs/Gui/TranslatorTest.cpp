/*
 * Checks the translator against installed language files: which languages the list offers, how a
 * locale is picked and stored, and how a choice from the list changes the texts. The tests get
 * their translator from start(), which replaces the singleton, while the stored "locale" setting
 * outlives it. Texts are then looked up through Qt's usual translate calls.
 */
#include <Base/core/SettingsWriter.h>
#include <Gui/Translator.h>
#include <support/qt/Printers.h>

#include <QSettings>
#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

using Gui::Translator;

Translator& start(const QString& locale = {}, const QString& prefix = "Sample")
{
    // The old instance goes first, so a reference from an earlier start() must not be used after
    // this.
    Translator::release();
    Translator::createInstance(prefix, locale);
    return *Translator::instance();
}

QString systemEntry()
{
    return Translator::tr("System", "language");
}

TEST(Translator, OffersTheLanguagesThatHaveFilesAndStartsWithTheSystems)
{
    Translator& translator = start();
    EXPECT_THAT(translator.languageList()->list(),
                testing::ElementsAre("System", "Deutsch", "English", "中文（简体）", "中文（繁体字）"));
    EXPECT_EQ(translator.languageList()->index(), 0);
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("locale"), QVariant(""));
    EXPECT_EQ(QCoreApplication::translate("Sample", "%n file(s)", nullptr, 1), "1 file");
    EXPECT_EQ(QCoreApplication::translate("Sample", "%n file(s)", nullptr, 2), "2 files");

    EXPECT_TRUE(start({}, "Pelmora").languageList()->list().contains("English"));
    EXPECT_EQ(QCoreApplication::translate("QCoreApplication", "%n day(s) ago", nullptr, 1), "1 day ago");
}

TEST(Translator, TheCommandLinesLanguageIsKeptAndAnUnknownOneGivesEnglish)
{
    start("de");
    // No locale is given this time, so the German list comes from what the start before it stored.
    EXPECT_EQ(start().languageList()->list().first(), "Systemsprache");
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QCoreApplication::translate("Extra", "Colour"), "Color") << "a module without German falls back";

    EXPECT_EQ(start("xx").currentLanguage(), "en");
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("locale"), QVariant("en"));
}

TEST(Translator, ChoosingFromTheListSwitchesTheTexts)
{
    Translator& translator = start("de");
    QSignalSpy changes(&translator, &Translator::languageChanged);

    translator.languageList()->setValue("中文（繁体字）");
    EXPECT_EQ(translator.currentLanguage(), "zh_tw");
    EXPECT_EQ(systemEntry(), "系統");
    translator.languageList()->setValue("中文（简体）");
    EXPECT_EQ(systemEntry(), "系统");
    translator.languageList()->setValue("English");
    EXPECT_EQ(systemEntry(), "System");

    // Neither a cleared selection nor the language already in use counts as a change: the three
    // signals belong to the three choices above.
    translator.languageList()->setIndex(-1);
    translator.setCurrentLanguage("en");
    EXPECT_EQ(changes.size(), 3);
}

} // namespace
