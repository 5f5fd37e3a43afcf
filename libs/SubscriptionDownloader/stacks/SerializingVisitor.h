#pragma once

#include <SubscriptionDownloader/stacks/Visitor.h>

#include <QStringList>

namespace SubscriptionDownloader {

/// Collects the stacks that it visits as comma-separated text. The derived visitor supplies the rows.
class SerializingVisitor : public Visitor
{
public:
    void visit(const ViewModel::MediaStack& stack) override;

    /// The header and the rows, a line each. Empty before the first visit.
    QString text() const;

protected:
    virtual void serialize(const ViewModel::MediaStack& stack) = 0;

    /// The cells reach the text as they are, so they must be quoted already.
    void appendRow(const QStringList& cells) { m_rows.append(cells); }
    bool hasRows() const { return !m_rows.isEmpty(); }

private:
    QStringList m_header;
    QList<QStringList> m_rows;
};

} // namespace SubscriptionDownloader
