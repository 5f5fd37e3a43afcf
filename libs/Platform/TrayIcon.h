#pragma once

#include <Platform/StatusNotifierItem.h>

#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

namespace Platform {

/// The program's icon in the desktop's tray, with its menu, made, shown and hidden without the main thread ever
/// waiting for the bus, the tray's watcher or the panel.
///
/// Where a tray's watcher is on the session bus, the icon is a `StatusNotifierItem` of the program's own, all of whose
/// questions are sent without waiting. Where none is, the icon docks in the X tray as Qt's own icon. Qt looks for the
/// watcher itself when it first makes an icon, and waits for the answers, which a watcher that is slow or silent would
/// make long: so Qt's look is had on a thread of its own first, only while no watcher is there, and Qt's icon is used
/// only once that look has come back within `qtLookDeadline` with no watcher coming meanwhile, after which Qt asks no
/// more. A watcher or an X tray that comes later takes the icon; a watcher that goes leaves it to the X tray. Qt's
/// menu of that icon belongs to no window whose shortcuts act: the shortcut that an entry shows acts here while it is
/// open.
///
/// Main thread only.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    /// `menu` outlives this.
    explicit TrayIcon(QMenu& menu, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& toolTip);
    /// Shows the icon in whichever tray there is, at once or once one comes, or hides it.
    void setVisible(bool visible);

    /// Whether there is a tray to show the icon in. False until the bus, and where there is no watcher the X server,
    /// have told; `availableChanged` comes once that is known, and as it changes.
    bool isAvailable() const { return m_available; }
    /// Whether the icon stands in a tray now.
    bool isShown() const { return m_shown; }
    /// Shows a message by the icon, where the tray has such messages, and says whether it did.
    bool showMessage(const QString& title, const QString& text, int milliseconds);

    /// The longest that Qt's own look for the watcher may take.
    static constexpr std::chrono::milliseconds qtLookDeadline{2000};

signals:
    void availableChanged();
    void shownChanged();
    void activated(QSystemTrayIcon::ActivationReason reason);

protected:
    /// Has an entry's shortcut act while the menu is open from the X tray.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Where Qt's own look for the watcher stands.
    enum class QtLook
    {
        NotYet,
        Underway,
        /// Qt found no watcher, and asks no more: its icon docks in the X tray.
        Done,
        /// Qt was too slow, or a watcher came as it looked: Qt's icon could wait for the watcher, and is not made.
        Unusable,
    };

    void update();
    void useXTray();
    void startQtLook();
    void makeXIcon();
    void setAvailable(bool available);
    void updateShown();

    QMenu& m_menu;
    StatusNotifierItem m_item;
    std::unique_ptr<QSystemTrayIcon> m_xIcon;
    QIcon m_icon;
    QString m_toolTip;
    bool m_visible = false;
    bool m_available = false;
    bool m_availabilityKnown = false;
    bool m_shown = false;
    QtLook m_qtLook = QtLook::NotYet;
    /// A watcher was on the bus while Qt looked.
    bool m_watcherDuringLook = false;
    /// Looks for an X tray that comes later, as a panel may at log-in, while the icon is wanted and there is none.
    QTimer m_xTrayLook;
};

} // namespace Platform
