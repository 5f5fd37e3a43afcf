#pragma once

#include "Outcomes.h"

#include <Mvvm/Dialog.h>
#include <corvane/runtime/AsioContext.h>

#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>

#include <gtest/gtest.h>

/// The views of the main window, tried over view models written in QML that stand in for the application's.
namespace views {

/// The names, descriptions and values of every shown object of the accessible tree below `root`, as a screen reader
/// could read them.
QStringList accessibleTexts(QAccessibleInterface* root);

/// Whether the rectangle of `inner` lies inside that of `outer`, on the screen.
bool liesInside(const QQuickItem* inner, const QQuickItem* outer);

// A stack is the list view model's child: the list model holds no reference that would keep the collector off it.
extern const char someStacks[];

/// Shows news of one slide in the news viewer: a slide with a button and without its picture, as one whose picture
/// cannot be read or has not come yet.
extern const char showNewsWithAButton[];

/// The main window of the views, over a main view model written in QML that stands in for the application's.
/// No case may cause a QML warning. With PELMORA_SCREENSHOTS set to a folder, each `shoot` saves a picture there.
class ViewsTest : public testing::Test
{
protected:
    ViewsTest();

    ~ViewsTest() override;

    /// Shows the main window over the stand-in, after `prepare` has set it up.
    void show(const QString& prepare = {});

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

    /// Whether an animation, a transition, an opening or closing popup or a Behavior is still under way.
    /// Animations that loop forever, such as a spinner's, do not count.
    bool animating() const;

    QVariant eval(const QString& expression) { return support::evaluate(*viewModel, expression); }
    QVariant evalInView(const QString& expression) { return support::evaluate(*view.rootObject(), expression); }
    bool taskbarProgressShown();

    /// The place in the menu bar of the menu that is open, or -1.
    int openMenu();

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

    void type(const QString& text);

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

    QStringList calls() { return eval("calls").toStringList(); }

    /// Clicks the entry that `entry` names in the view, in a menu that is open: a submenu's entry opens the submenu.
    void clickEntry(const QString& entry);

    /// The entries of the open menu that `menu` names in the view, as its user sees them, one a line: "-" for a
    /// separator, "Sort >" for a submenu, "(x) Name" or "( ) Name" for a radio entry, checked or not, with " (off)"
    /// where it is disabled. Hidden entries are left out.
    QStringList menuEntries(const QString& menu);

    /// Runs `action` once on the next window of its own whose root item has that name, once it is shown. A
    /// modal window holds the caller in its own event loop until it closes, so it has to be handled from there.
    static void onWindow(const QString& name, std::function<void(QQuickView&)> action);

    const support::QtWarnings warnings;
    /// Parts of the only warnings that a test may cause: none unless it says so.
    std::vector<std::string> allowedWarnings;
    std::atomic<int> framesDrawn = 0;
    corvane::AsioContext pools;
    Outcomes outcomes;
    std::unique_ptr<Mvvm::Qml::Dialog> dialogHost;
    /// The window's text metrics, which a case may change.
    std::unique_ptr<QObject> theme;
    std::unique_ptr<QObject> viewModel;
    QQuickView view;
};

} // namespace views
