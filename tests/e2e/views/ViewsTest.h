#pragma once

#include <AppUtils/AuthState.h>
#include <AppUtils/proxy/ProxyViewModel.h>
#include <Dravelin/login/Login.h>
#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <Dravelin/stacks/MediaFilter.h>
#include <Dravelin/stacks/MediaItem.h>
#include <Dravelin/stacks/MediaSortMode.h>
#include <Dravelin/stacks/MediaStack.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/SingleMediaStack.h>
#include <Dravelin/stacks/StackListFilter.h>
#include <Dravelin/stacks/StackType.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Dravelin/stacks/StacksImport.h>
#include <Feedback/news/NewsFragment.h>
#include <Mvvm/Dialog.h>
#include <SubscriptionDownloader/stacks/StackSortMode.h>
#include <corvane/downloader/MediaTypes.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/runtime/Controller.h>

#include <support/LibraryHolders.h>
#include <support/qt/BusService.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>

#include <gtest/gtest.h>

/// The views of the main window, tried over view models written in QML that stand in for the application's.
namespace views {

// The view models whose enumerations the stand-ins take.
using AppUtils::Qml::ProxyViewModel;
using Dravelin::ViewModel::Main;
using Dravelin::ViewModel::MediaFilter;
using Dravelin::ViewModel::MediaItem;
using Dravelin::ViewModel::MediaStack;
using Dravelin::ViewModel::SingleMediaStack;
using Dravelin::ViewModel::StackListFilter;
using AuthState = AppUtils::Qml::AuthStateNamespace::AuthState;
// The kinds and sources of the library's items, which the stage's posts are made of.
using corvane::dravelin::MediaSourceType;
using MediaKind = corvane::dravelin::MediaType;
namespace ImportExportStacksResult = Dravelin::ImportExportStacksResultNamespace;
namespace MediaSortMode = Dravelin::MediaSortModeNamespace;
namespace StackSortMode = SubscriptionDownloader::StackSortModeNamespace;
namespace StackType = Dravelin::StackTypeEnum;

/// The names, descriptions and values of every shown object of the accessible tree below `root`, as a screen reader
/// could read them.
QStringList accessibleTexts(QAccessibleInterface* root);

/// The output folder that the real settings take over the test's home until another is chosen.
std::filesystem::path outputFolder();

/// Whether the rectangle of `inner` lies inside that of `outer`, on the screen.
bool liesInside(const QQuickItem* inner, const QQuickItem* outer);

/// The main window of the views, over a main view model written in QML that stands in for the application's, or over
/// the real one where the core or the disk decides what the window shows. No case may cause a QML warning. With
/// PELMORA_SCREENSHOTS set to a folder, each `shoot` saves a picture there.
class ViewsTest : public testing::Test
{
protected:
    ViewsTest();

    ~ViewsTest() override;

    /// Shows the main window over the stand-in, after `prepare` has set it up: what it leaves of an earlier run
    /// (`StoredAccount`) is what the login finds.
    void show(const std::function<void()>& prepare = {});

    /// Makes the login anew over the settings' core, as a start of the program does, and gives it to the window. It
    /// gives a keyring up after `keyringTimeout`.
    void startLogin(std::chrono::milliseconds keyringTimeout = Platform::SecretStore::defaultKeyringTimeout);

    /// Which run of the program a window over the real main view model is.
    enum class Run
    {
        /// The onboarding shows, and the library opens once it is over.
        First,
        /// The onboarding is over, and the library opens at once.
        Later,
    };

    /// Shows the main window over the real main view model, as the program makes it over the test's own home: its
    /// settings build the core for the output folder, whose library and window's database it opens as the onboarding
    /// ends. `prepare` first sets up what they find there. The stage has nothing to fill then.
    void showOverTheCore(const std::function<void()>& prepare = {}, Run run = Run::Later);
    /// Waits until the real main view model's library has loaded and the window has drawn it: the window shows
    /// while it loads, as the program's does.
    void awaitLibrary();
    /// The two halves of it: the real main view model made and started, and the window opened over it.
    void startCore(const std::function<void()>& prepare = {}, Run run = Run::Later);
    void openWindow();

    /// Holds the rules of a screen reader in `shown`, the place `place`, where it must be able to read `said`: no
    /// faults in the accessible tree, and every text that the window shows read somewhere, if only as part of a longer
    /// name.
    static void expectScreenReaderReads(QQuickWindow& shown, const QString& place, const QStringList& said = {});

    /// The text of the message box, once it is there; empty if none comes.
    QString messageBoxText();

    /// Answers the message box with `pressed` and waits until it has gone.
    void closeMessageBox(Qt::Key pressed);

    /// Waits until nothing moves or fades any more and the window has drawn what the last action changed.
    void settle();

    /// Resizes the shown window, waits until the window manager has given it that size, and lets the view lay itself
    /// out for it.
    void resizeTo(const QSize& size);

    /// Every object below the window's content, through both the objects' own children and the items' children: a
    /// popup made by createObject hangs below the window only through the item that shows it.
    QList<QObject*> windowObjects() const;

    /// Whether an animation, a transition, an opening or closing popup or a Behavior is still under way.
    /// Animations that loop forever, such as a spinner's, do not count.
    bool animating() const;

    /// The main stand-in's property of that name, and its part of that name, such as "settingsViewModel".
    QVariant get(const char* name) const { return viewModel->property(name); }
    void set(const char* name, const QVariant& value);
    QObject* part(const char* name) const;
    /// The list of the stacks, with its filter and order, the stack in that row of it, and the item at `index` of
    /// the stack's list.
    QObject* listFilter() const;
    QObject* stack(int row);
    QObject* clip(int row, int index);
    static QObject* mediaOf(QObject* stack);
    /// Sets those properties of a stand-in, one after the other.
    static void setAll(QObject* standIn, const QVariantMap& properties);
    /// The fixed stacks of the single posts and of the clips without watermarks.
    QObject* singleStack() const;
    QObject* watermarkFreeStack() const;
    /// Runs a step of the stage, the stand-ins' own script (`qml/standins/Stage.qml`), with those arguments, and gives
    /// back what it returns.
    template <typename... Arguments>
    QVariant stage(const char* step, const Arguments&... arguments)
    {
        return support::call(*staging, step, {argument(arguments)...});
    }
    static QVariant argument(QObject* object) { return QVariant::fromValue(object); }
    template <typename Value>
    static QVariant argument(const Value& value)
    {
        return QVariant(value);
    }

    /// The window's property of that name, such as its "actions" or its "viewMenu".
    QObject* inView(const char* name) const;
    bool taskbarProgressShown();
    /// Whether the window may close now, as its close button asks it.
    bool windowMayClose();

    /// The place in the menu bar of the menu that is open, or -1.
    int openMenu();
    /// The menu at that place in the menu bar, and its title there.
    QObject* menu(int index);
    QQuickItem* menuTitle(int index);
    /// The entry at that place in `menu`, and the submenu there.
    static QQuickItem* entryOf(QObject* menu, int index);
    static QObject* subMenuOf(QObject* menu, int index);
    /// Opens the window's menu of that name where the pointer is, as a right click would.
    void popUp(const char* name);

    /// The visible items of that name, in the window and its popups.
    QList<QQuickItem*> visibleItems(const QString& name) const;

    QQuickItem* item(const QString& name) const { return visibleItems(name).value(0); }

    /// Of the visible items of that name, the one nearest the top of the window.
    QQuickItem* topmost(const QString& name) const;

    /// The names of the shown objects that say they are chosen, as a screen reader finds them.
    QStringList selectedEntries();

    /// What a screen reader reads as the description of the shown item of that name.
    QString accessibleDescription(const QString& name) const;

    QString focusedName() const;

    /// Whether the keyboard is with an item inside the one of that name.
    bool focusIsIn(const QString& name) const;

    void click(const QString& name);

    /// Which window the application says has the keyboard.
    std::string focusWindowName() const;

    /// Waits until the window has the keyboard: a key that the user types reaches only the window that has it, and
    /// the window manager may hold it elsewhere for a moment, as it does while it hands the keyboard back from a
    /// window that has closed. A key sent to the window meanwhile would be lost.
    void awaitKeyboard();

    void key(int key, Qt::KeyboardModifiers modifiers = {});

    /// Keys that the window takes one after the other before it does anything else, as those that come in while it
    /// is busy: each sees what the one before has left, with nothing in between.
    void typeAhead(const std::vector<Qt::Key>& keys);

    /// Types `text`, and waits for the search that it starts to answer.
    void type(const QString& text);

    /// Has a tray's watcher come to the session bus, or go, and waits until the settings have seen it: the views'
    /// desktop has no tray of its own.
    void setTrayThere(bool there);

    /// Loads the library of the settings' core, an empty one in the test's home, as the program does before it lists
    /// the stacks: the import and the export of stacks work on it.
    void loadLibrary();

    /// Begins the real import of the file at `path`, or the export to it, as the main view model does once the
    /// window has asked.
    void importStacks(const QString& path);
    void exportStacks(const QString& path);

    /// Adds a post of those properties to the single posts' stack, as the one that it shows.
    void addSinglePost(const QVariantMap& properties);

    /// Shows a story of one slide in the news viewer: the text "Welcome", a button "Tell Me More", and the picture
    /// `background`, which may be none, as one whose picture cannot be read or has not come yet.
    void showNews(QObject* viewer, const QString& background);

    /// Lets the single-video stack finish the download of a post, whose window then opens.
    void finishSingleVideo();

    /// Types a name to download and opens its download options.
    void openDownloadOptions();

    /// Opens the settings by their shortcut and shows each of their pages in turn, "general" first, to `visit`; the
    /// settings stay open on the last page.
    void eachSettingsPage(const std::function<void(const QString& page)>& visit);

    /// Adds a stack of that title with `count` clips, captioned "Clip 0" and on.
    void addStack(const QString& title, int count);

    /// Expects every text colour of the theme to stand out from each ground it is drawn on by 4.5:1, as normal
    /// text needs.
    void expectReadableTexts();

    void shoot(const QString& name);

    /// The colour of the theme's palette of that name.
    QColor paletteColour(const char* name) const;

    /// How many times the desktop's opener has been asked to open that file or folder.
    int openings(const QString& path) const;

    /// What the window has asked of the stand-ins, a line for each call.
    QStringList calls() { return get("calls").toStringList(); }

    /// Clicks an entry of a menu that is open: a submenu's entry opens the submenu.
    void clickEntry(QQuickItem* entry);

    /// The entries of the open menu as its user sees them, one a line: "-" for a separator, "Sort >" for a submenu,
    /// "(x) Name" or "( ) Name" for a radio entry, checked or not, with " (off)" where it is disabled. Hidden entries
    /// are left out.
    static QStringList menuEntries(QObject* menu);

    /// Runs `action` once on the next window of its own whose root item has that name, once it is shown. A
    /// modal window holds the caller in its own event loop until it closes, so it has to be handled from there.
    static void onWindow(const QString& name, std::function<void(QQuickView&)> action);

    const support::QtWarnings warnings;
    /// The desktop's opener, which writes down what it is asked to open, a line a call, and opens nothing; a case may
    /// put one that fails in its place (`e2e::recordCalls`). With no file manager on the bus, it shows folders too.
    const std::filesystem::path opener;
    /// Parts of the only warnings that a test may cause: none unless it says so.
    std::vector<std::string> allowedWarnings;
    std::atomic<int> framesDrawn = 0;
    corvane::AsioContext pools;
    std::unique_ptr<Mvvm::Qml::Dialog> dialogHost;
    /// The updates that this build is offered none of, which the settings take.
    QSharedPointer<SoftwareUpdate::Manager> updates;
    /// The real settings over the test's own home: those that the test makes for the main view model's stand-in, or
    /// the real main view model's own.
    std::unique_ptr<Dravelin::ViewModel::Settings> standInSettings;
    Dravelin::ViewModel::Settings* settings = nullptr;
    /// The real options of a new stack, which the main view model's stand-in gives.
    Dravelin::ViewModel::SearchFilters filters;
    /// The real login, which the main view model's stand-in gives.
    std::unique_ptr<Dravelin::ViewModel::Login> login;
    std::shared_ptr<corvane::Controller> libraryLoad;
    /// The list that the real import lists its stacks in. It is not the one that the window shows, the stand-in's,
    /// but it is the one that the import leaves out what is listed already by.
    std::unique_ptr<Dravelin::ViewModel::MediaStackListViewModel> importedStacks;
    /// The real import and export of stacks over the settings' core, as the main view model's stand-in gives them.
    std::unique_ptr<Dravelin::ViewModel::StacksImport> stacksImport;
    std::unique_ptr<Dravelin::ViewModel::StacksExport> stacksExport;
    std::optional<support::BusService> trayWatcher;
    /// The story that the news viewer shows, which outlives the window.
    std::unique_ptr<Feedback::NewsFragment> news;
    /// The theme of the window, whose text metrics a case may change.
    QObject* theme = nullptr;
    /// The stand-in of the main view model and the stage over it, which the scene holds.
    std::unique_ptr<QObject> scene;
    QObject* viewModel = nullptr;
    QObject* staging = nullptr;
    /// What the case holds of the output folder, such as a mount over it, let go once the window and the real main
    /// view model have: a mount is not taken away while the library's lock holds it.
    support::Hold held;
    /// The real main view model that `showOverTheCore` makes in the stand-in's place.
    std::unique_ptr<Main> main;
    QQuickView view;

private:
    /// Makes the scene and the updates that the build is offered none of.
    void makeScene();
};

} // namespace views
