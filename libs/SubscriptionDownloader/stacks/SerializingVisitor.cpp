/*
 * Gathers rows through the derived `serialize` and joins them on request; the first visit sets the
 * header, so a visit that appends no row still yields a header line.
 */
#include <SubscriptionDownloader/stacks/SerializingVisitor.h>

namespace SubscriptionDownloader {

void SerializingVisitor::visit(const ViewModel::MediaStack& stack)
{
    if (m_header.isEmpty())
        m_header = QStringList{"Subscription Name / File Path", "Caption", "Link"};
    serialize(stack);
}

QString SerializingVisitor::text() const
{
    if (m_header.isEmpty())
        return {};
    QString text = m_header.join(',') + '\n';
    for (const QStringList& row : m_rows)
        text += row.join(',') + '\n';
    return text;
}

} // namespace SubscriptionDownloader
