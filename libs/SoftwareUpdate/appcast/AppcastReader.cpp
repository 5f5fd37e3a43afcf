/*
 * Turns the bytes of a feed into at most one Patch. read turns away oversized or malformed input,
 * then scan walks the items: itemVersion decides whether an item counts, acceptedDownload picks
 * its enclosure, and the first item that passes fills the patch while later ones add only their
 * notes. The installation's data is fixed at construction and the methods are const, so a result
 * depends on the feed, the two flags and what needsElevation answers.
 */
#include "AppcastReader.h"

#include <Base/text/Version.h>
#include <Feedback/feeds/FeedGuard.h>
#include <corvane/utils/LoggableText.h>

#include <QDomDocument>
#include <QRegularExpression>

namespace SoftwareUpdate {

namespace {

/// How much of a version that does not fit the log shows.
constexpr std::size_t versionShown = 40;

QString childText(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text();
}

bool isNewer(const QString& version, const QString& than)
{
    // Strict: an equal version is not newer, so the running version is never offered again.
    return Base::Version::isLess(than, version);
}

/// A conditional version counts only when nothing but the beta mark is on it, and that only for beta users.
bool isConditionalVersionUsable(const QDomElement& element, bool betaPass)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.item(i).nodeName() != "sparkle:beta" || !betaPass)
            return false;
    }
    // An element without attributes gets here at once and is usable for everyone, beta user or
    // not.
    return true;
}

} // namespace

AppcastReader::AppcastReader(Installation installation) : m_installation(std::move(installation)) {}

std::optional<Patch> AppcastReader::read(const QByteArray& xml, bool silent, bool betaPass, QString& error) const
{
    // The document reader holds every element in memory and takes minutes over millions of them.
    if (const QString refusal = Feedback::FeedGuard::xmlRefusal(xml); !refusal.isEmpty()) {
        error = AppcastReader::refusal(refusal);
        return std::nullopt;
    }
    QDomDocument document;
    // Namespace processing is off by default, so names keep their prefix and the lookups of
    // "sparkle:..." below match them literally.
    if (!document.setContent(xml)) {
        error = "can't read xml data";
        return std::nullopt;
    }
    const QDomElement channel = document.documentElement().firstChildElement("channel");
    if (channel.isNull()) {
        error = "invalid xml data";
        return std::nullopt;
    }
    // This also covers the needsElevation callback, which scan calls: an empty std::function
    // throws an exception of this kind.
    try {
        return scan(channel, silent, betaPass);
    } catch (const std::exception&) {
        error = "xml parse exception";
        return std::nullopt;
    }
}

QString AppcastReader::refusal(const QString& reason)
{
    return "refused the feed: " + reason;
}

std::optional<Patch> AppcastReader::scan(const QDomElement& channel, bool silent, bool betaPass) const
{
    Patch patch;
    bool selected = false;
    // With 1.0 running and items 1.3, 1.2, 1.0 and 0.9, 1.3 fills the patch, the notes of 1.3 and
    // 1.2 are collected, and 1.0 ends the loop before 0.9 is looked at.
    for (QDomElement item = channel.firstChildElement("item"); !item.isNull(); item = item.nextSiblingElement("item")) {
        const std::optional<QString> version = itemVersion(item, betaPass);
        if (!version)
            continue;
        // Items come newest first: nothing after one that is not newer can be.
        if (version->isEmpty() || !isNewer(*version, m_installation.appVersion) ||
            !isNewerThanSkipped(*version, silent))
            break;
        const std::optional<Download> download = acceptedDownload(item, *version, silent);
        if (!download)
            continue;
        // An item given up below for want of a link has already written its version, address and
        // hash. That does no harm only because selected stays false: the next accepted item
        // overwrites every one of these fields, and without one the patch is dropped. A field
        // added here must keep to this.
        if (!selected) {
            patch.m_version = download->version;
            patch.m_minimumSystemVersion = download->minimumSystemVersion;
            patch.m_autoUrl = download->url;
            patch.m_compression = download->compression;
            patch.m_hash = download->hash;

            patch.m_manual =
                download->url.isEmpty() || (m_installation.needsElevation() && !m_installation.canExecuteElevated);
            const QDomElement link = item.firstChildElement("link");
            // A manual update needs a page to fetch it from.
            if (patch.m_manual && link.isNull())
                continue;
            patch.m_manualUrl = link.text();
            patch.m_title = childText(item, "title");
            patch.m_date = QDateTime::fromString(childText(item, "pubDate"), Qt::RFC2822Date);
            selected = true;
        }
        patch.m_descriptions.append(childText(item, "description"));
    }
    // No error is set, which is how a caller tells "no update" from a failure.
    if (!selected)
        return std::nullopt;
    return patch;
}

std::optional<QString> AppcastReader::itemVersion(const QDomElement& item, bool betaPass) const
{
    const QDomElement conditional = item.firstChildElement("sparkle:conditionalVersion");
    const QDomElement version = !conditional.isNull() && isConditionalVersionUsable(conditional, betaPass)
                                    ? conditional
                                    : item.firstChildElement("sparkle:version");
    // Without a version element the item is passed over and the scan goes on, whereas an old
    // version ends it.
    if (version.isNull())
        return std::nullopt;
    if (!Base::Version::fits(version.text())) {
        m_log.warning(QString("ignored an item whose version '%1' does not fit")
                          .arg(QString::fromStdString(corvane::cutText(version.text().toStdString(), versionShown))));
        return std::nullopt;
    }
    return version.text();
}

std::optional<AppcastReader::Download> AppcastReader::acceptedDownload(const QDomElement& item,
                                                                       const QString& itemVersion, bool silent) const
{
    // The first enclosure that meets every condition wins, so their order in the feed matters.
    for (QDomElement enclosure = item.firstChildElement("enclosure"); !enclosure.isNull();
         enclosure = enclosure.nextSiblingElement("enclosure")) {
        const QString os = enclosure.attribute("sparkle:os");
        const QString runOs = enclosure.attribute("sparkle:run_os");
        // An enclosure may state a version of its own, which replaces the item's in the patch. It
        // is therefore checked again below: in an item of version 2.0, an enclosure marked 1.5 is
        // refused when 1.6 is running.
        const QString version = enclosure.attribute("sparkle:version", itemVersion);
        const QString minimumAppVersion = enclosure.attribute("sparkle:minimumApplicationVersion");
        // A missing attribute reads as empty and sets no condition. The minimum application
        // version is inclusive: 2.1 running satisfies a minimum of 2.1.
        const bool accepted =
            (os.isEmpty() || os == m_installation.buildPlatform) &&
            (runOs.isEmpty() || runOs == m_installation.runPlatform) && Base::Version::fits(version) &&
            isNewer(version, m_installation.appVersion) && isNewerThanSkipped(version, silent) &&
            (minimumAppVersion.isEmpty() || !Base::Version::isLess(m_installation.appVersion, minimumAppVersion)) &&
            admitsSegment(enclosure.attribute("sparkle:segments"));
        if (!accepted)
            continue;

        Download download{version, enclosure.attribute("sparkle:urlLzma"), enclosure.attribute("sparkle:md5Lzma"),
                          Patch::lzmaCompression, enclosure.attribute("sparkle:minimumSystemVersion")};
        // The LZMA package is preferred. Address, digest and compression change together, since
        // the digest belongs to one particular package.
        if (download.url.isEmpty()) {
            download.url = enclosure.attribute("url");
            download.hash = enclosure.attribute("md5");
            download.compression = Patch::zipCompression;
        }
        return download;
    }
    return std::nullopt;
}

bool AppcastReader::isNewerThanSkipped(const QString& version, bool silent) const
{
    // After 1.4 was skipped, a silent check refuses 1.4 and accepts 1.5, while a check that is not
    // silent offers 1.4 again.
    return !silent || m_installation.skipVersion.isEmpty() || isNewer(version, m_installation.skipVersion);
}

bool AppcastReader::admitsSegment(const QString& segments) const
{
    // Only single digits are allowed between the commas, which is what makes the plain substring
    // search below correct. "1, 3" admits segment 3 but not 2; "13" does not match and so admits
    // nobody, rather than segments 1 and 3. A segment of 10 or more gets only enclosures without a
    // list.
    static const QRegularExpression digitList(R"(^\d(?:\s*,\s*\d)*$)");
    if (segments.isEmpty())
        return true;
    return digitList.match(segments).hasMatch() && segments.contains(QString::number(m_installation.segment));
}

} // namespace SoftwareUpdate
