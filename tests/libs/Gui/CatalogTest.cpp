#include <support/Files.h>
#include <support/Process.h>
#include <support/qt/Printers.h>

#include <QFile>
#include <QXmlStreamReader>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

namespace {

namespace fs = std::filesystem;

/// A text of a catalog: its plural forms, or its one translation. What is unfinished is empty.
struct Entry
{
    bool plural = false;
    QStringList forms;
};

/// The texts of a catalog, by context and source.
using Entries = std::map<std::pair<QString, QString>, Entry>;

Entries entriesOf(const fs::path& catalog)
{
    QFile file(QString::fromStdString(catalog.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << catalog;
    Entries entries;
    QXmlStreamReader reader(&file);
    QString context;
    Entry* entry = nullptr;
    bool unfinished = false;
    while (reader.readNext() != QXmlStreamReader::EndDocument && !reader.hasError()) {
        if (!reader.isStartElement())
            continue;
        const bool plural = reader.name() == u"message" && reader.attributes().value("numerus") == u"yes";
        if (reader.name() == u"name") {
            context = reader.readElementText();
        } else if (reader.name() == u"message") {
            reader.readNextStartElement(); // its source
            entry = &entries[{context, reader.readElementText()}];
            entry->plural = plural;
        } else if (reader.name() == u"translation") {
            unfinished = reader.attributes().value("type") == u"unfinished";
            if (!entry->plural)
                entry->forms << (unfinished ? QString() : reader.readElementText());
        } else if (reader.name() == u"numerusform") {
            const QString form = reader.readElementText();
            entry->forms << (unfinished ? QString() : form);
        }
    }
    EXPECT_FALSE(reader.hasError()) << catalog << ": " << reader.errorString().toStdString();
    return entries;
}

bool hasCyrillic(const QString& text)
{
    return std::ranges::any_of(text, [](QChar letter) { return letter.script() == QChar::Script_Cyrillic; });
}

/// The English catalog holds what its script writes for the program's texts as they are now: both forms of every
/// text with plural forms, which would otherwise read "1 file(s)", and the plain English of every text spelt with a
/// Cyrillic letter. A text added since the script last ran is named.
TEST(Catalog, TheEnglishCatalogHoldsEveryTextThatItMustTranslate)
{
    const fs::path scanned = support::makeTemporaryFolder() / "All_en.ts";
    support::run({"sh", "-c",
                  std::string("cd '") + PELMORA_SOURCE_DIR +
                      "' && /usr/lib/qt6/bin/lupdate -silent -locations none -no-obsolete "
                      "-extensions cpp,h,qml,js app libs qml -ts '" +
                      scanned.string() + "'"});
    const Entries program = entriesOf(scanned);
    ASSERT_GT(program.size(), 100u);
    const Entries catalog = entriesOf(fs::path(PELMORA_SOURCE_DIR) / "qml/i18n/Pelmora_en.ts");
    for (const auto& [key, entry] : program) {
        const auto& [context, source] = key;
        if (!entry.plural && !hasCyrillic(source))
            continue;
        const std::string where = "in " + context.toStdString() + ": " + source.toStdString();
        const auto found = catalog.find(key);
        if (found == catalog.end()) {
            ADD_FAILURE() << "missing, " << where << " (run scripts/update-translations)";
            continue;
        }
        const QStringList& forms = found->second.forms;
        EXPECT_THAT(forms, testing::SizeIs(entry.plural ? 2 : 1)) << where;
        EXPECT_THAT(forms, testing::Each(testing::Not(QString()))) << "unfinished, " << where;
        EXPECT_TRUE(std::ranges::none_of(forms, hasCyrillic)) << where;
    }
}

} // namespace
