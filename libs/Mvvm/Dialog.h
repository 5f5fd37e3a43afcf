#pragma once

#include <Mvvm/MetaTypeInit.h>

#include <Base/qml/QmlModule.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Mvvm::Qml {

class BlockedCloseWatcher;
class DialogView;
class FileChoosers;

/// The dialog host: opens every window of the application from a QML file, and offers message boxes and file
/// choosers. It remembers the main window's place and the choosers' folders in the settings. GUI thread only.
///
/// Each window has a QML engine of its own, so the singletons that a view reads (Theme, Taskbar, WindowTooltip)
/// are that window's; the views reach the window itself through QtQuick's attached `Window.window`. Each property
/// of the view model that has the type `QQuickImageProvider*` becomes an image provider of the same name.
///
/// The root item may declare any of these:
/// - viewModel, set before the root is made to the view model that the window is opened with, which the view needs
///   to declare if it is opened with one (`required` where it cannot do without);
/// - read once: dialogIcon, dialogFilePath, dialogMinWidth, dialogMinHeight, dialogMaxWidth, dialogMaxHeight,
///   dialogWindowFlags ("Qt::Tool"), dialogResizable, dialogMinimizeButton, dialogMaximizeButton,
///   dialogCloseButton, dialogFullScreenButton, and at the end dialogResult;
/// - followed by the window: dialogTitle, dialogFullScreen, width, height;
/// - the signal dialogCloseRequested(), which closes the window;
/// - the functions dialogShowed(), dialogClosed(), dialogMinimized(), dialogMaximized(), dialogRestored();
/// - dialogCanClose, a function or a property that holds one: false keeps the window open.
///
/// The views are drawn for one style of Qt Quick Controls, `controlsStyle`, which the host fixes before the first
/// window whatever the desktop names (`QT_STYLE_OVERRIDE`, `-style`, `QT_QUICK_CONTROLS_STYLE`): a style that is
/// not installed would leave every view unmade, and another one would draw them otherwise than they are made for.
class Dialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum DialogType
    {
        ApplicationModalDialog,
        WindowModalDialog,
        FloatingDialog,
        MainWindow
    };
    Q_ENUM(DialogType)

    enum IconType
    {
        NoIcon,
        InformationIcon,
        WarningIcon,
        CriticalIcon,
        QuestionIcon
    };
    Q_ENUM(IconType)

    /// The values are `QMessageBox::ButtonRole`s.
    enum ButtonType
    {
        AcceptButton,
        RejectButton,
        DestructiveButton,
        CriticalButton
    };
    Q_ENUM(ButtonType)

    static constexpr char controlsStyle[] = "Fusion";

    /// The caller owns the host. The choosers first open in `defaultDirectory` (Documents if it is empty), and
    /// `settingsKeySuffix` is appended to the settings keys of their folders.
    static Dialog* createInstance(const QString& defaultDirectory = {}, const QString& settingsKeySuffix = {});
    /// Null before `createInstance` and after the host's destruction.
    static Dialog* instance();
    /// The host as the singleton "Dialog" of corvane.mvvm, in every engine.
    static Dialog* create(QQmlEngine*, QJSEngine*);
    /// Saves what the host remembers, and deletes its windows.
    ~Dialog() override;

    /// These apply to every window opened afterwards, and need no host. A name that is added again is replaced.
    static void addImportPath(const QString& path);
    static void addPluginPath(const QString& path);

    /// With false, closing the main window only hides it and emits `mainWindowClosed`.
    static void setQuitOnMainWindowClose(bool quit);
    /// Asks the root item's dialogCanClose. A refusal brings the main window forward.
    static bool queryCanClose(QQuickItem* rootItem);

    /// Opens the QML file at the URL `view` and returns its dialogResult: for the modal types when the window has
    /// closed, otherwise at once. The view model stays the caller's and must outlive the window. A null `parent`
    /// means the window with the focus. `hideView` keeps a window that is not modal hidden, except a main window
    /// with no remembered place on any screen.
    /// Throws `std::runtime_error` with QML's errors if the file cannot be loaded.
    int showDialog(const QString& view, const QVariant& viewModel, int type = ApplicationModalDialog,
                   QObject* parent = nullptr, bool hideView = false);
    int showDialog(const QString& view, QObject* viewModel, int type = ApplicationModalDialog,
                   QObject* parent = nullptr, bool hideView = false);
    int showDialog(const QString& view, int type = ApplicationModalDialog);

    /// Makes the main window's viewModel null, so that its view model can be deleted.
    void releaseMainWindowViewModel();

    /// The choosers return nothing when cancelled. `filters` are Qt's name filters, separated by ";;". An empty
    /// `directory` is the one last chosen, and an empty `caption` the application's name.
    Q_INVOKABLE QStringList showOpenDialog(bool singleSelect = true, const QString& filters = QString(),
                                           const QString& directory = QString(),
                                           const QString& caption = QString()) const;
    /// A name typed without a suffix gets ".json".
    Q_INVOKABLE QString showSaveDialog(const QString& filters = QString(), const QString& directory = QString(),
                                       const QString& caption = QString(), const QString& fileName = QString()) const;
    Q_INVOKABLE QString showDirectoryDialog(const QString& directory = QString(),
                                            const QString& caption = QString()) const;

    /// Returns the index of the clicked button, or -1. Each of `buttons` is a map with a "text" and a "role"
    /// (a `ButtonType`). The property "iconPixmap" or "iconSource" of `extra` replaces the icon.
    Q_INVOKABLE int showMessageDialog(const QString& text, int icon = NoIcon, const QString& caption = QString(),
                                      const QVariantList& buttons = QVariantList(), int defaultIndex = -1,
                                      int escapeIndex = -1, const QString& informativeText = QString(),
                                      const QString& detailedText = QString(), QObject* extra = nullptr) const;

    /// Sets the text and the informative text of the box that is up; does nothing once it has closed.
    using MessageSetter = std::function<void(const QString& text, const QString& informativeText)>;
    /// A box with an OK button whose texts its caller may change while it is up, such as one that gathers the
    /// problems that come meanwhile: `shown` gets the box's setter before the box waits for the user.
    void showGrowingMessage(const QString& text, int icon, const QString& informativeText,
                            const std::function<void(MessageSetter)>& shown) const;

    Q_INVOKABLE QUrl getQmlUrl(const QString& url) const { return QUrl(url); }
    /// Has the windows that are not modal translate their texts again.
    Q_INVOKABLE void retranslate();

signals:
    /// The main window was closed while that does not quit the application.
    void mainWindowClosed();

public slots:
    void showMainWindow();
    /// Ends the event loop, unless the main window's root item refuses.
    void quitApplication();

protected:
    Dialog(const QString& defaultDirectory, const QString& settingsKeySuffix);

    /// What QML calls, with the same forms as above. No exception may pass through the QML engine, so this one
    /// logs the errors of a file that cannot be loaded and returns 0.
    Q_INVOKABLE int showDialog(const QUrl& view, const QJSValue& viewModelOrType = QJSValue(),
                               int type = ApplicationModalDialog, QObject* parent = nullptr, bool hideView = false);

private slots:
    void onDialogClosed(QPointer<QQuickView> dialog);

private:
    std::unique_ptr<FileChoosers> m_choosers;
    std::vector<std::unique_ptr<DialogView>> m_ownedViews;
    std::unique_ptr<BlockedCloseWatcher> m_closeWatcher;
};

} // namespace Mvvm::Qml
