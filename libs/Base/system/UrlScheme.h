#pragma once

#include <Base/core/SafeSingletonWithArgs.h>

namespace Base {

/// Makes links of the form "scheme://word" start this program, and reports the word of each such link on the
/// command line of this start or of a later one. With an empty scheme it does nothing. GUI thread only.
class UrlScheme : public SafeSingletonWithArgs<UrlScheme>
{
    Q_OBJECT

public:
    QString scheme() const { return m_scheme; }

signals:
    void urlDataExtracted(QString data);

public slots:
    /// Reports the first link in `inputData`.
    void onMessageAvailable(QString inputData);

protected:
    UrlScheme(const QString& scheme, const QString& applicationName);

private:
    QString m_scheme;
};

} // namespace Base
