#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QWebEngineView;

namespace Authentication {

/// What assistive technology sees of a web view: the interface that the web engine makes for it, except that the
/// view never says it has the keyboard. The engine's view is focused whenever its page is, yet the page tells itself
/// which of its objects has the keyboard (its document, where none of its controls has), so a screen reader would
/// find two focused objects at once. Used on the GUI thread.
class WebViewAccessible : public QAccessibleInterface
{
public:
    /// `engine` is the interface that the web engine made for `view`, and stays in Qt's register under `id`.
    WebViewAccessible(QWebEngineView* view, QAccessibleInterface* engine, QAccessible::Id id);
    ~WebViewAccessible() override;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    /// Makes every web view use this interface. Call once a web view has been made: the engine installs its own
    /// factory with its first view, and the factory installed last is asked first. Safe to call more than once.
    static void install();

private:
    const QPointer<QWebEngineView> m_view;
    QAccessibleInterface* const m_engine;
    const QAccessible::Id m_engineId;
};

} // namespace Authentication
