/*
 * Keeps pixmaps by id under one mutex and evicts the least recently used. Adding and requesting
 * both stamp an entry from a shared counter, and trim compares these stamps. Scaling works on a
 * copy, outside the lock.
 */
#include <Base/qml/ImageProvider.h>

#include <algorithm>
#include <vector>

namespace Base::Qml {

ImageProvider::ImageProvider(Qt::AspectRatioMode aspectRatioMode)
    : QQuickImageProvider(Pixmap), m_aspectRatioMode(aspectRatioMode)
{}

void ImageProvider::addPixmap(const QString& id, const QPixmap& pixmap)
{
    const std::lock_guard lock(m_mutex);
    m_entries.insert(id, {pixmap, ++m_useCount});
    // Trimming in batches spares a scan at each addition, at the price of some excess: with a
    // maximum of 10, the sixth addition trims, so up to 15 pictures can stay in between. Replacing
    // an id counts as an addition too.
    if (++m_additionsSinceTrim > std::max(m_maxCount / 2, 1)) {
        m_additionsSinceTrim = 0;
        trim();
    }
}

void ImageProvider::setMaxCount(int count)
{
    const std::lock_guard lock(m_mutex);
    if (std::exchange(m_maxCount, count) != count)
        trim();
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QPixmap pixmap = use(id);
    // The size before scaling; a missing id gives a null pixmap and so 0 x 0.
    if (size)
        *size = pixmap.size();
    // A size with either side 0, such as 200 x 0, counts as empty and leaves the picture unscaled.
    if (pixmap.isNull() || requestedSize.isEmpty())
        return pixmap;
    return pixmap.scaled(requestedSize, m_aspectRatioMode, Qt::SmoothTransformation);
}

QPixmap ImageProvider::use(const QString& id)
{
    const std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return {};
    entry->lastUse = ++m_useCount;
    return entry->pixmap;
}

// The caller must hold m_mutex.
void ImageProvider::trim()
{
    if (m_maxCount <= 0 || m_entries.size() <= m_maxCount)
        return;

    std::vector<quint64> uses;
    for (const Entry& entry : std::as_const(m_entries))
        uses.push_back(entry.lastUse);
    // Stamps are unique, so exactly m_maxCount entries survive. With a maximum of 2 and the stamps
    // 5, 1, 4, 3, the element at index 2 becomes 4, and the entries stamped 1 and 3 go.
    const auto oldestKept = uses.end() - m_maxCount;
    std::ranges::nth_element(uses, oldestKept);
    m_entries.removeIf([&](QHash<QString, Entry>::iterator entry) { return entry->lastUse < *oldestKept; });
}

} // namespace Base::Qml
