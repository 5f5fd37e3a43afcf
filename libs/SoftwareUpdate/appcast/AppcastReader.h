#pragma once

#include "Patch.h"

#include <Base/log/Logger.h>
#include <SoftwareUpdate/SoftwareUpdateChannel.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QDomElement;

namespace SoftwareUpdate {

/// Chooses the update for this installation from an appcast: an RSS feed whose items, newest first, each
/// offer a version through "enclosure" downloads. The scan stops at the first item that is not newer than
/// the running version (or the skipped one); every later accepted item adds its release notes. An item whose
/// version does not fit (see `Base::Version::fits`) is passed over with a line in the log. Any thread may read.
class AppcastReader
{
public:
    /// What the choice depends on besides the feed.
    struct Installation
    {
        QString appVersion;
        QString buildPlatform;
        QString runPlatform;
        unsigned segment = 0;
        /// Honoured in silent checks only.
        QString skipVersion;
        /// Whether the program's folder cannot be written; asked only for a download with an address.
        std::function<bool()> needsElevation;
        bool canExecuteElevated = false;
    };

    explicit AppcastReader(Installation installation);

    /// The patch on offer, or nothing. A failure also sets `error` ("can't read xml data", "invalid xml
    /// data", "xml parse exception", or "refused the feed: " and why, for one beyond the bounds of
    /// `Feedback::FeedGuard`), which is otherwise left as it was.
    std::optional<Patch> read(const QByteArray& xml, bool silent, bool betaPass, QString& error) const;
    /// The error of a feed refused for `reason`.
    static QString refusal(const QString& reason);

private:
    struct Download
    {
        QString version;
        QString url;
        QString hash;
        QString compression;
        QString minimumSystemVersion;
    };

    std::optional<Patch> scan(const QDomElement& channel, bool silent, bool betaPass) const;
    std::optional<QString> itemVersion(const QDomElement& item, bool betaPass) const;
    std::optional<Download> acceptedDownload(const QDomElement& item, const QString& itemVersion, bool silent) const;
    bool isNewerThanSkipped(const QString& version, bool silent) const;
    bool admitsSegment(const QString& segments) const;

    Installation m_installation;
    Base::Logger<SoftwareUpdateChannel, AppcastReader> m_log;
};

} // namespace SoftwareUpdate
