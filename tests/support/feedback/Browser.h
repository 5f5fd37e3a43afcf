#pragma once

#include <QDesktopServices>
#include <QUrl>

#include <string>
#include <vector>

namespace support {

/// Takes the desktop's place, while it lives, as the opener of links with these schemes.
class Browser : public QObject
{
    Q_OBJECT

public:
    explicit Browser(const QStringList& schemes = {"http", "https", "mailto", "file"}) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }

    ~Browser() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    const std::vector<std::string>& opened() const { return m_opened; }

private slots:
    void open(const QUrl& url) { m_opened.push_back(url.toString().toStdString()); }

private:
    const QStringList m_schemes;
    std::vector<std::string> m_opened;
};

} // namespace support
