#pragma once

#include <QQuickImageProvider>

namespace Base::Qml {

/// Forwards to a provider that it does not own and that must outlive it. An engine deletes the providers
/// installed in it, so one provider serves several engines through a proxy each.
///
/// A view model offers its provider as a property of the type `QQuickImageProvider*`.
class ProxyImageProvider : public QQuickImageProvider
{
public:
    explicit ProxyImageProvider(QQuickImageProvider* target);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QQuickImageProvider* m_target;
};

} // namespace Base::Qml
