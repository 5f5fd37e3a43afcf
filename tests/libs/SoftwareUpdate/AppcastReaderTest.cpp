/*
 * Builds small update feeds as strings, reads them with AppcastReader for a made-up installation,
 * and checks which update is offered and with what details. The helpers supply defaults that
 * together make an acceptable offer, so a test states just the attribute it is about. The read
 * helper also expects an empty error text, so no result from it means that the feed was read and
 * nothing in it suited; the test of unreadable feeds therefore calls the reader itself. The last
 * test covers the update switches on the command line.
 */
#include <SoftwareUpdate/appcast/AppcastReader.h>
#include <SoftwareUpdate/install/Parameters.h>

#include <support/CapturedLog.h>
#include <support/qt/Printers.h>

using SoftwareUpdate::AppcastReader;

namespace {

AppcastReader::Installation installation()
{
    return {"2.0.0.0", "linux-64", "linux-64", 3, "", [] { return false; }, false};
}

// The sparkle prefix has to be bound here because the items use it: to a namespace-aware parser,
// an undeclared prefix is an error.
QByteArray feed(const QString& items)
{
    return QString("<rss xmlns:sparkle='x'><channel><title>Pelmora</title>%1</channel></rss>").arg(items).toUtf8();
}

// The version also goes into the title and the notes, so a test can tell from the patch which item
// it came from. The default enclosure gives an archive to install, the default link a page for a
// manual update; with both left out, the item offers nothing.
QString item(const QString& version, const QString& enclosure = "url='https://a/p.zip' md5='abc'",
             const QString& extra = "<link>https://a/page</link>")
{
    // The arg call with three values fills all markers in one pass, so a value that happens to
    // contain a marker is not filled in again.
    return QString("<item><title>Version %1</title><sparkle:version>%1</sparkle:version>"
                   "<description><![CDATA[<b>%1</b>]]></description>"
                   "<pubDate>Mon, 07 Dec 2026 10:00:00 +0000</pubDate>%3<enclosure %2/></item>")
        .arg(version, enclosure, extra);
}

// The flags are those of a silent check and of the beta pass; both are off unless a test asks for
// them.
std::optional<SoftwareUpdate::Patch> read(const QByteArray& xml, AppcastReader::Installation with = installation(),
                                          bool silent = false, bool betaPass = false)
{
    QString error;
    auto patch = AppcastReader(std::move(with)).read(xml, silent, betaPass, error);
    EXPECT_EQ(error, "");
    return patch;
}

TEST(AppcastReader, OffersNoVersionThatIsNotPlainlyNewer)
{
    AppcastReader::Installation running = installation();
    // The last component has four digits on purpose: 999 is below 1090 as a number but above it as
    // text, so a comparison of text would wrongly offer 26.0.0.999.
    running.appVersion = "26.0.0.1090";
    // A suffix adds nothing, components compare as numbers, and a version that is no number is none.
    for (const QString version : {"26.0.0.1090-beta", "26.0.0.999", "v27", "26.0.0.1090"})
        EXPECT_FALSE(read(feed(item(version)), running)) << version.toStdString();
    EXPECT_TRUE(read(feed(item("26.0.0.1091-beta")), running));
    // 26.1 has fewer components but wins at the second one, 1 against 0.
    EXPECT_TRUE(read(feed(item("26.1")), running));
}

TEST(AppcastReader, OffersTheNewestItemWithTheNotesOfEveryNewerOne)
{
    // The first item carries an lzma and a zip archive with different hashes, the others a zip
    // alone. The order matters: newest first, then the running version, then a newer one behind
    // it.
    const auto patch =
        read(feed(item("2.2.0.0", "sparkle:urlLzma='https://a/p.7z' sparkle:md5Lzma='def' "
                                  "url='https://a/p.zip' md5='abc' sparkle:minimumSystemVersion='5.10'") +
                  item("2.1.0.0") + item("2.0.0.0") + item("3.0.0.0")));
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->title(), "Version 2.2.0.0");
    EXPECT_EQ(patch->version(), "2.2.0.0");
    EXPECT_EQ(patch->autoUrl(), "https://a/p.7z");
    EXPECT_EQ(patch->compression(), "lzma");
    // Address, compression and hash must come from the same archive: def belongs to the 7z file,
    // abc to the zip.
    EXPECT_EQ(patch->hash(), "def");
    EXPECT_EQ(patch->minimumSystemVersion(), "5.10");
    EXPECT_EQ(patch->manualUrl(), "https://a/page");
    EXPECT_EQ(patch->date(), QDateTime(QDate(2026, 12, 7), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(patch->manual());
    // The scan stops at 2.0.0.0, so 3.0.0.0 after it never counts.
    EXPECT_EQ(patch->descriptions(), QStringList({"<b>2.2.0.0</b>", "<b>2.1.0.0</b>"}));

    const auto zip = read(feed(item("2.1.0.0")));
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->compression(), "zip");
    EXPECT_EQ(zip->hash(), "abc");
}

TEST(AppcastReader, PassesOverEnclosuresThatDoNotFitThisInstallation)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"sparkle:os='linux-32' url='u'", false},
        {"sparkle:os='linux-64' sparkle:run_os='linux-64' url='u'", true},
        {"sparkle:run_os='linux-32' url='u'", false},
        {"sparkle:version='1.9' url='u'", false},
        {"sparkle:minimumApplicationVersion='2.0.0.1' url='u'", false},
        {"sparkle:minimumApplicationVersion='2.0.0.0' url='u'", true},
        {"sparkle:segments='1, 3,5' url='u'", true},
        {"sparkle:segments='1,5' url='u'", false},
        {"sparkle:segments='13' url='u'", false},
        {"sparkle:segments='1;3' url='u'", false},
        {"sparkle:segments='' url='u'", true},
    };
    for (const auto& [enclosure, offered] : cases) {
        SCOPED_TRACE(enclosure.toStdString());
        EXPECT_EQ(read(feed(item("2.1", enclosure))).has_value(), offered);
    }
}

TEST(AppcastReader, TakesBetaVersionsOnlyInTheBetaPass)
{
    const QString beta = "<item><sparkle:conditionalVersion sparkle:beta='1'>2.5</sparkle:conditionalVersion>"
                         "<sparkle:version>1.0</sparkle:version><link>l</link><enclosure url='u'/></item>";
    EXPECT_FALSE(read(feed(beta)));
    EXPECT_EQ(read(feed(beta), installation(), false, true)->version(), "2.5");

    // A conditional version without any attribute counts in the normal pass too.
    const QString plain = "<item><sparkle:conditionalVersion>2.5</sparkle:conditionalVersion><link>l</link>"
                          "<enclosure url='u'/></item>";
    EXPECT_TRUE(read(feed(plain)));
    // An attribute other than the beta mark keeps 2.5 out even in the beta pass, which leaves 1.0,
    // too old to offer.
    const QString other = "<item><sparkle:conditionalVersion x='1'>2.5</sparkle:conditionalVersion>"
                          "<sparkle:version>1.0</sparkle:version><link>l</link><enclosure url='u'/></item>";
    EXPECT_FALSE(read(feed(other), installation(), false, true));
}

TEST(AppcastReader, HonoursTheSkippedVersionInSilentChecksOnly)
{
    AppcastReader::Installation skipping = installation();
    // Skipping covers this one version: 2.2 is still offered by a silent check.
    skipping.skipVersion = "2.1";
    EXPECT_FALSE(read(feed(item("2.1")), skipping, true));
    EXPECT_TRUE(read(feed(item("2.1")), skipping, false));
    EXPECT_TRUE(read(feed(item("2.2")), skipping, true));
}

TEST(AppcastReader, MakesAnUpdateManualWhereTheProgramCannotBeReplaced)
{
    AppcastReader::Installation readOnly = installation();
    // The reader learns of the need for elevation from this callback, so the test needs no folder
    // that is really write-protected.
    readOnly.needsElevation = [] { return true; };
    const auto patch = read(feed(item("2.1")), readOnly);
    ASSERT_TRUE(patch);
    EXPECT_TRUE(patch->manual());

    // A manual update without a page to fetch it from gives way to the next one.
    const auto next = read(feed(item("2.2", "", "") + item("2.1")));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->version(), "2.1");
    EXPECT_FALSE(next->manual());
}

TEST(AppcastReader, ReportsFeedsItCannotRead)
{
    // The first text breaks off with its elements open; the second is well formed, but its item
    // stands outside a channel.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"<rss><channel>", "can't read xml data"},
        {"<rss><item/></rss>", "invalid xml data"},
    };
    for (const auto& [xml, expected] : cases) {
        QString error;
        EXPECT_FALSE(AppcastReader(installation()).read(xml, false, false, error));
        EXPECT_EQ(error, expected);
    }
    // An empty version ends the scan; one without any version is passed over.
    EXPECT_FALSE(read(feed("<item><sparkle:version/><enclosure url='u'/></item>" + item("2.1"))));
    EXPECT_TRUE(read(feed("<item><enclosure url='u'/></item>" + item("2.1"))));
}

TEST(AppcastReader, PassesOverAVersionThatDoesNotFitWithALineInTheLog)
{
    const support::CapturedLog log;
    // Far too many digits for any integer type, once as the first component and once as the
    // second, so each place must cope with the overflow.
    const QString nines(10240, '9');
    const auto next = read(feed(item(nines) + item("2." + nines) + item("2.1")));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->version(), "2.1");
    EXPECT_EQ(log.count("ignored an item whose version '"), 2u) << log.text();
    EXPECT_FALSE(read(feed(item("3.0", "url='https://a/p.zip' sparkle:version='" + nines + "'"))))
        << "an enclosure whose version does not fit offers nothing";
}

TEST(Parameters, FindsTheUpdateSwitchesAmongTheProgramsOwnOptions)
{
    const SoftwareUpdate::Parameters none({"pelmora", "--locale", "de", "-a", "feed.xml"});
    EXPECT_FALSE(none.isInstall());
    EXPECT_FALSE(none.isNoLaunch());
    EXPECT_FALSE(none.isUpdated());
    EXPECT_EQ(none.installDirectory(), "");

    // The switch for no launch counts by being present: isNoLaunch is true although the value
    // given is false. The install folder keeps its blank, since it is part of one argument.
    const SoftwareUpdate::Parameters install(
        {"pelmora", "--sunolaunch=false", "--locale=de", "--suinstall=/home/a b/Pelmora", "--suupdated=true"});
    EXPECT_TRUE(install.isInstall());
    EXPECT_EQ(install.installDirectory(), "/home/a b/Pelmora");
    EXPECT_TRUE(install.isNoLaunch());
    EXPECT_TRUE(install.isUpdated());
}

} // namespace
