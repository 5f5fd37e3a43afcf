#pragma once

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace Base::Qml {

/// Follows the screen that a window is on, so that QML can pick images of the right pixel density.
class Screen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio NOTIFY devicePixelRatioChanged)

public:
    explicit Screen(QObject* parent = nullptr);

    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);

    /// Without a window, the highest ratio of all screens.
    double devicePixelRatio() const;

signals:
    void windowChanged();
    void devicePixelRatioChanged();

protected slots:
    void resetScreen();
    void updateProperties();

private:
    QPointer<QWindow> m_window;
    QPointer<QScreen> m_screen;
};

} // namespace Base::Qml
