/*
 * Ties the update manager to its windows: manager signals come in, windows are built or removed,
 * and the user's choices go back as calls on the manager. A check leads from the checking window
 * to an offer, a message or a failure; an accepted offer leads to a new progress window and then
 * to the install. The slots share two window pointers, and a slot that shows something new first
 * removes the window it replaces. Signals that create or remove windows are queued, while the
 * progress signals use the default connection, so the slots must cope with a window that is
 * already gone.
 */
#include "ManagerController.h"

#include "view/DownloadView.h"
#include "view/UpdateFailure.h"
#include "view/UpdateView.h"

#include <Base/notify/PropertyBinding.h>
#include <Feedback/links/OpenLink.h>

#include <QCheckBox>
#include <QSpacerItem>

namespace SoftwareUpdate {

ManagerController::ManagerController(QSharedPointer<Manager> manager, const QString& homePageUrl,
                                     const QString& troubleshootingUrl, QObject* parent,
                                     std::chrono::milliseconds firstCheck, std::chrono::milliseconds checkInterval)
    : QObject(parent),
      m_troubleshootingUrl(troubleshootingUrl),
      m_manager(std::move(manager)),
      m_homePageUrl(homePageUrl)
{
    // Read from the member, as the parameter was moved from and is null by now.
    Manager* source = m_manager.data();
    // What changes the screen waits until the manager's code has returned.
    connect(source, &Manager::checkStarted, this, &ManagerController::managerCheckStarted, Qt::QueuedConnection);
    connect(source, &Manager::updateNotAvailable, this, &ManagerController::managerUpdateNotAvailable,
            Qt::QueuedConnection);
    connect(source, &Manager::updatesNotOffered, this, &ManagerController::managerUpdatesNotOffered,
            Qt::QueuedConnection);
    connect(source, &Manager::updateAvailable, this, &ManagerController::managerUpdateAvailable, Qt::QueuedConnection);
    connect(source, &Manager::updateFailed, this, &ManagerController::managerUpdateFailed, Qt::QueuedConnection);
    connect(source, &Manager::downloadProgress, this, &ManagerController::managerDownloadProgress);
    connect(source, &Manager::downloadCompleted, this, &ManagerController::managerDownloadCompleted,
            Qt::QueuedConnection);
    connect(source, &Manager::extractProgress, this, &ManagerController::managerExtractProgress);
    connect(source, &Manager::extractCompleted, this, &ManagerController::managerExtractCompleted,
            Qt::QueuedConnection);
    connect(&m_checkTimer, &QTimer::timeout, this, &ManagerController::timerTimeout);
    // The interval counts from here, not from the first check: with the defaults, checks are asked
    // for after 10 seconds, then 3 hours, 6 hours and so on.
    m_checkTimer.start(checkInterval);
    // With the controller as context, a quit before the first check drops it and the manager can end.
    QTimer::singleShot(firstCheck, this, [this] { m_manager->check(true); });
}

ManagerController::~ManagerController()
{
    // The manager is shared and may outlive this object, so its signals are cut off before the
    // windows go. The windows have no parent that would delete them, hence the two calls below.
    disconnect(m_manager.data(), nullptr, this, nullptr);
    deleteDownloadView();
    deleteUpdateView();
}

UpdateView* ManagerController::updateView() const
{
    return m_updateView;
}

DownloadView* ManagerController::downloadView() const
{
    return m_downloadView;
}

QString ManagerController::manualUpdateMessage() const
{
    return SoftwareUpdate::manualUpdateMessage(m_troubleshootingUrl);
}

void ManagerController::managerCheckStarted()
{
    // Only Cancel is connected, as the checking state shows no install button. A window left from
    // an earlier check or download is replaced, not reused.
    DownloadView* view = replaceDownloadView();
    connect(view, &DownloadView::cancelSelected, this, &ManagerController::viewCancelSelected);
    view->checkStarted();
    centerInActiveWindow(view, true);
    view->show();
}

void ManagerController::managerUpdateNotAvailable()
{
    // Both windows go before the message box, whose exec() runs an event loop of its own and
    // returns only when the user has answered.
    deleteDownloadView();
    deleteUpdateView();
    showMessageBox(
        tr("You're up-to-date!"),
        tr("%1 %2 is currently the newest version available.").arg(m_manager->appName(), m_manager->appVersion()),
        QString());
}

void ManagerController::managerUpdatesNotOffered()
{
    showMessageBox(tr("No Updates for This Build"),
                   tr("This build of %1 gets no updates: it was made without an update server. A newer version has "
                      "to be installed by hand.")
                       .arg(m_manager->appName()),
                   QString());
}

void ManagerController::managerUpdateAvailable(const Patch& patch)
{
    deleteDownloadView();
    deleteUpdateView();
    m_updateView = new UpdateView(m_manager->appName(), m_manager->appVersion(), patch);
    // The checkbox is offered only where the update can install itself and the manager supports
    // it. The binding is a child of the window, so it ends with the window and not with the
    // manager.
    if (!patch.manual() && m_manager->autoUpdateAvailable()) {
        new Base::PropertyBinding(m_updateView->autoUpdateBox(), "checked", m_manager.data(), "autoUpdateEnabled",
                                  Base::PropertyBinding::TwoWay, nullptr, m_updateView);
    } else {
        m_updateView->autoUpdateBox()->hide();
        // Hiding the box leaves its gap in the grid, so the spacer above it shrinks too, from 6
        // pixels high to 0.
        m_updateView->autoUpdateSpacer()->changeSize(5, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    connect(m_updateView, &UpdateView::skipSelected, this, &ManagerController::viewSkipSelected);
    connect(m_updateView, &UpdateView::laterSelected, this, &ManagerController::viewLaterSelected);
    connect(m_updateView, &UpdateView::installSelected, this, &ManagerController::viewDownloadSelected);
    centerInActiveWindow(m_updateView, true);
    m_updateView->show();
}

void ManagerController::managerUpdateFailed(Manager::Error error, const QString& description)
{
    deleteDownloadView();
    deleteUpdateView();
    // A cancel still closes the windows above, but the user asked for it and gets no message.
    if (error == Manager::CancelError)
        return;
    // The description is the log's, in its own words.
    Q_UNUSED(description);
    // The message is HTML with a link in it, while the failure text is plain and may hold
    // addresses and paths; it is escaped so that a "<" or "&" in them shows as itself.
    showUpdateFailure(manualUpdateMessage() + failureText(error, *m_manager).toHtmlEscaped(), m_homePageUrl);
}

void ManagerController::managerDownloadProgress(qlonglong received, qlonglong total)
{
    // The pointer is null once the window was removed, and progress that still comes in is then
    // dropped.
    if (m_downloadView)
        m_downloadView->downloadProgress(received, total);
}

void ManagerController::managerDownloadCompleted()
{
    if (m_downloadView)
        m_downloadView->downloadCompleted();
}

void ManagerController::managerExtractProgress(int completeness)
{
    if (m_downloadView)
        m_downloadView->extractProgress(completeness);
}

void ManagerController::managerExtractCompleted()
{
    if (m_downloadView)
        m_downloadView->extractCompleted();
}

void ManagerController::viewSkipSelected()
{
    m_manager->skip();
    deleteUpdateView();
}

void ManagerController::viewLaterSelected()
{
    m_manager->later();
    deleteUpdateView();
}

void ManagerController::viewDownloadSelected(bool manual, const QString& manualUrl)
{
    // Closed at once so that it does not stand beside the progress window or the browser; it is
    // deleted at the end, after both branches.
    if (m_updateView)
        m_updateView->close();
    deleteDownloadView();
    if (manual) {
        // The address comes from the feed: only a web link opens.
        Feedback::openLink(manualUrl);
    } else {
        DownloadView* view = replaceDownloadView();
        connect(view, &DownloadView::installSelected, this, &ManagerController::viewInstallSelected);
        connect(view, &DownloadView::cancelSelected, this, &ManagerController::viewCancelSelected);
        // A total of 0 means that the size is not known yet: the bar stands at 0 and no size is
        // shown.
        view->downloadProgress(0, 0);
        centerInActiveWindow(view, true);
        view->show();
        // Started last, so that the window is there and connected when the first progress signal
        // arrives.
        m_manager->download();
    }
    deleteUpdateView();
}

void ManagerController::viewInstallSelected()
{
    // The windows are gone from the screen before the install starts, and later progress signals
    // find no window.
    deleteDownloadView();
    deleteUpdateView();
    m_manager->install();
}

void ManagerController::viewCancelSelected()
{
    // The window stays for now. It goes when the manager reports the end, for instance as a
    // CancelError in managerUpdateFailed.
    m_manager->cancel();
}

void ManagerController::timerTimeout()
{
    m_manager->check(true);
}

DownloadView* ManagerController::replaceDownloadView()
{
    deleteDownloadView();
    m_downloadView = new DownloadView(true);
    return m_downloadView;
}

// The windows are deleted later: the signal of a button in them may still be on its way out.
void ManagerController::deleteDownloadView()
{
    if (m_downloadView) {
        // Hidden and not closed: closing a visible dialog calls reject(), which in this window
        // asks for a cancel if no button was pressed.
        m_downloadView->hide();
        m_downloadView->deleteLater();
    }
    // Cleared by hand, as a QPointer turns null only when the object is really deleted, and until
    // then the slots would go on writing to a hidden window.
    m_downloadView = nullptr;
}

void ManagerController::deleteUpdateView()
{
    if (m_updateView) {
        m_updateView->close();
        m_updateView->deleteLater();
    }
    m_updateView = nullptr;
}

} // namespace SoftwareUpdate
