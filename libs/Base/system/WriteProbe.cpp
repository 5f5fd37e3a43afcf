#include <Base/system/WriteProbe.h>

#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

#include <algorithm>

namespace Base {

QString writeProblem(const QString& path, qint64 bytes)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QObject::tr("it is a folder");
    QTemporaryFile probe(target.absolutePath() + "/.probe-XXXXXX");
    if (!probe.open())
        return probe.errorString();
    // At least a block, so that a full disk refuses it.
    constexpr qint64 block = 4096;
    const QByteArray filler(std::max(bytes, block), '\n');
    if (probe.write(filler) != filler.size() || !probe.flush())
        return probe.errorString();
    return {};
}

} // namespace Base
