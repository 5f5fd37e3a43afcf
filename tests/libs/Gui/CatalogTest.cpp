#include <support/Files.h>
#include <support/Process.h>
#include <support/qt/Printers.h>

#include <QFile>
#include <QXmlStreamReader>
#include <gmock/gmock.h>

#include <map>

namespace {

namespace fs = std::filesystem;

/// The texts with plural forms of a catalog, by context and source, each with its forms; an unfinished form is empty.
using PluralTexts = std::map<std::pair<QString, QString>, QStringList>;

PluralTexts pluralTexts(const fs::path& catalog)
{
    QFile file(QString::fromStdString(catalog.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << catalog;
    PluralTexts texts;
    QXmlStreamReader reader(&file);
    QString context;
    QString source;
    bool plural = false;
    bool unfinished = false;
    while (reader.readNext() != QXmlStreamReader::EndDocument && !reader.hasError()) {
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"name") {
            context = reader.readElementText();
        } else if (reader.name() == u"message") {
            plural = reader.attributes().value("numerus") == u"yes";
        } else if (reader.name() == u"source") {
            source = reader.readElementText();
            if (plural)
                texts[{context, source}];
        } else if (reader.name() == u"translation") {
            unfinished = reader.attributes().value("type") == u"unfinished";
        } else if (reader.name() == u"numerusform") {
            const QString form = reader.readElementText();
            texts[{context, source}] << (unfinished ? QString() : form);
        }
    }
    EXPECT_FALSE(reader.hasError()) << catalog << ": " << reader.errorString().toStdString();
    return texts;
}

/// The English catalog holds the plural forms of every text of the program that has them, as its script writes
/// them: a text added since it last ran would be shown as "1 file(s)".
TEST(Catalog, TheEnglishCatalogHoldsBothFormsOfEveryPluralText)
{
    const fs::path scanned = support::makeTemporaryFolder() / "Pelmora_en.ts";
    support::run({"sh", "-c",
                  std::string("cd '") + PELMORA_SOURCE_DIR +
                      "' && /usr/lib/qt6/bin/lupdate -silent -locations none -no-obsolete -pluralonly "
                      "-extensions cpp,h,qml,js app libs qml -ts '" +
                      scanned.string() + "'"});
    const PluralTexts program = pluralTexts(scanned);
    ASSERT_FALSE(program.empty());
    const PluralTexts catalog = pluralTexts(fs::path(PELMORA_SOURCE_DIR) / "qml/i18n/Pelmora_en.ts");
    for (const auto& [key, forms] : program) {
        const auto& [context, source] = key;
        const auto found = catalog.find(key);
        if (found == catalog.end()) {
            ADD_FAILURE() << "missing, in " << context.toStdString() << ": " << source.toStdString()
                          << " (run scripts/update-translations)";
            continue;
        }
        EXPECT_THAT(found->second, testing::AllOf(testing::SizeIs(2), testing::Each(testing::Not(QString()))))
            << "unfinished, in " << context.toStdString() << ": " << source.toStdString();
    }
}

} // namespace
