#pragma once

#include <Base/qml/ImageProvider.h>
#include <Feedback/advertisement/Ad.h>

#include <QObject>
#include <QSharedPointer>

namespace AppUtils::Qml {

/// Brings what `Feedback::Advertisement` retrieves to the main window, and counts views and clicks. It receives
/// nothing unless that object exists at construction. GUI thread only.
class AdReceiver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool advertisementEnabled READ advertisementEnabled WRITE setAdvertisementEnabled NOTIFY
                   advertisementEnabledChanged)

public:
    explicit AdReceiver(QObject* parent = nullptr);

    bool advertisementEnabled() const { return m_advertisementEnabled; }
    void setAdvertisementEnabled(bool enabled);

    /// The last one received; invalid before the first.
    Feedback::Ad ad() const { return m_ad; }
    Base::Qml::ImageProvider* bannerProvider() const { return m_bannerProvider.data(); }

    /// Opens the advertised page.
    Q_INVOKABLE void showAdvertisement() const;

signals:
    /// `text` is an HTML link. `banner` is the picture's id in `bannerProvider`, or empty if there is none.
    void advertisementReceived(QString url, QString text, QString banner);
    void advertisementEnabledChanged();

protected slots:
    virtual void onAdvertisementReceived(const Feedback::Ad& ad);

private:
    const QSharedPointer<Base::Qml::ImageProvider> m_bannerProvider;
    Feedback::Ad m_ad;
    bool m_advertisementEnabled = false;
};

} // namespace AppUtils::Qml
