/*
 * Measures how long the GUI thread is held up while a simulated mouse drags the stack list's
 * scroll bar. `ListWindow` builds the list from the QML text, shows it and can wait for a fresh
 * frame. `dragScrollBar` finds the bar's handle in the tree of items, presses it and then lets two
 * timers share the thread: one moves the mouse, the other notes how late it fires itself. A drag
 * that cannot start, does not end or stops short of the list's end throws, so figures are returned
 * for a complete drag only.
 */
#include "ScrollDrag.h"

#include <Base/qml/MetaTypeInit.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Gui/qml/ThemeFile.h>

#include <support/Wait.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

/// The main window's list of stacks alone, with the theme and the imports of the program's windows.
constexpr char listView[] = R"(
import QtQuick
import "qrc:/Dravelin/View/corvane/dravelin" as Views

Views.MediaStacksList {
    texts: Views.Texts { loggedIn: false }
})";

// Given to both the list and the window, so that the list fills the window exactly.
constexpr QSize windowSize(1200, 800);

// The caller owns the result, which is never null: text that does not compile and an object that
// cannot be made both end in the exception, with the component's own errors. `address` is the base
// for relative addresses in `qml`.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, const QUrl& address,
                                const QVariantMap& properties = {})
{
    QQmlComponent component(&engine);
    component.setData(qml, address);
    // The properties are set before the object is complete, so its bindings find them when they
    // are first evaluated.
    std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    if (!object)
        throw std::runtime_error(component.errorString().toStdString());
    return object;
}

bool isOfType(const QQuickItem& item, const char* type)
{
    // The engine appends a number to the class names of types written in QML, such as
    // "ScrollBar_QMLTYPE_12", so just the start can be compared.
    return QString(item.metaObject()->className()).startsWith(type);
}

/// The first item below `root`, itself included, of the QML type `type`, or null.
QQuickItem* findOfType(QQuickItem* root, const char* type)
{
    if (isOfType(*root, type))
        return root;
    // Depth first: a match deep below the first child wins over the second child itself.
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findOfType(child, type))
            return found;
    return nullptr;
}

/// The first child of `parent` of the QML type `type`, or null.
QQuickItem* childOfType(QQuickItem* parent, const char* type)
{
    // `childItems` returns a new list at each call, so both iterators must come from this one
    // copy.
    const QList<QQuickItem*> children = parent->childItems();
    const auto found =
        std::find_if(children.begin(), children.end(), [&](QQuickItem* child) { return isOfType(*child, type); });
    return found == children.end() ? nullptr : *found;
}

// Holds the window, the list in it and a count of the frames drawn. `list` in the constructor must
// outlive the object, as the QML side gets a pointer to it.
class ListWindow
{
public:
    explicit ListWindow(Dravelin::ViewModel::MediaStackListViewModel& list)
    {
        // The paths must be known before `create` compiles the text, which is when its imports are
        // looked up.
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/notification/Gui", "qrc:/AppUtils/Qml",
                                 "qrc:/Vitrel/Qml", "qrc:/ardenobase/Qml", "qrc:/SubscriptionDownloader/Gui",
                                 "qrc:/SubscriptionDownloader/View", "qrc:/Dravelin/View"})
            m_view.engine()->addImportPath(path);
        Gui::Qml::ThemeFile::choose(QUrl("qrc:/Gui/Theme.qml"));
        // The frames of the threaded render loop are told on its own thread.
        QObject::connect(
            &m_view, &QQuickWindow::frameSwapped, &m_view, [this] { ++m_frames; }, Qt::DirectConnection);

        m_list = create(*m_view.engine(), listView, QUrl("qrc:/StackListBench.qml"),
                        {{"viewModel", QVariant::fromValue(&list)}});
        auto* item = qobject_cast<QQuickItem*>(m_list.get());
        // This sets the visual parent alone; `m_list` still owns the item. The view does not size
        // an item that it has not loaded itself, hence the explicit size.
        item->setParentItem(m_view.contentItem());
        item->setSize(windowSize);
        m_view.resize(windowSize);
        m_view.show();
        if (!QTest::qWaitForWindowExposed(&m_view))
            throw std::runtime_error("The window of the list is not shown");
        // An exposed window need not have drawn the list yet, and the caller goes on to read the
        // positions of its items.
        drawFrame();
    }

    ~ListWindow()
    {
        // The list goes while the engine that made it is still there.
        m_list.reset();
        m_view.close();
    }

    QQuickView& view() { return m_view; }
    QQuickItem& list() { return *qobject_cast<QQuickItem*>(m_list.get()); }

    /// Waits for the frame that shows what has changed so far.
    void drawFrame()
    {
        // Read before the update is requested, so that a frame drawn at once is counted too.
        const int drawn = m_frames;
        // A scene in which nothing changes draws no frame, and the wait would fail.
        m_view.update();
        if (!support::waitUntil([&] { return m_frames > drawn; }))
            throw std::runtime_error("The window draws no frame");
    }

private:
    QQuickView m_view;
    // Declared after the view and so destroyed before it, even if the constructor throws and the
    // destructor never runs.
    std::unique_ptr<QObject> m_list;
    // Atomic because the render thread may add to it while the GUI thread reads it.
    std::atomic<int> m_frames = 0;
};

} // namespace

// `moves` must be above 0, as the position of each step is divided by it. The list must be long
// enough to need a scroll bar.
DragFigures dragScrollBar(Dravelin::ViewModel::MediaStackListViewModel& list, int moves,
                          std::chrono::milliseconds moveInterval)
{
    ListWindow window(list);
    QQuickItem* bar = findOfType(&window.list(), "ScrollBar_QMLTYPE");
    // The groove is the bar's own mouse area, between its arrows, and holds the handle.
    QQuickItem* groove = bar ? childOfType(bar, "QQuickMouseArea") : nullptr;
    QQuickItem* handle = groove ? childOfType(groove, "QQuickRectangle") : nullptr;
    if (!handle || !bar->isVisible())
        throw std::runtime_error("The list shows no scroll bar");

    const qreal x = groove->width() / 2;
    const QPoint from = groove->mapToScene({x, handle->y() + handle->height() / 2}).toPoint();
    // The groove's lower edge lies beyond what the handle's middle can reach. In a groove of 600
    // with a handle of 100, the middle goes from 50 to 550, while the mouse goes on to 600.
    const QPoint to = groove->mapToScene({x, groove->height()}).toPoint();
    QTest::mousePress(&window.view(), Qt::LeftButton, {}, from);
    // Work caused by the press is done before the clock starts, so it stays out of the figures.
    window.drawFrame();

    DragFigures figures;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer beat;
    beat.setInterval(1);
    // The gap since the last beat is the time in which the thread answered nothing. A gap of
    // 23,000,000 ns is 23 ms, which is above `slowAnswerMs` and counts as one slow answer. The
    // variables used here are declared before the timer and so outlive it.
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double stallMs = static_cast<double>(clock.nsecsElapsed() - last) / 1e6;
        figures.longestStallMs = std::max(figures.longestStallMs, stallMs);
        figures.slowAnswers += stallMs > slowAnswerMs ? 1 : 0;
        last = clock.nsecsElapsed();
    });
    int move = 0;
    QTimer mover;
    mover.setInterval(moveInterval);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++move;
        // Multiplied before it is divided, as these are integers: from 100 to 500 in 8 moves, the
        // third gives 100 + 400 * 3 / 8 = 250, and the last lands exactly on `to`. Dividing first
        // would give 0 until the last move.
        QTest::mouseMove(&window.view(), {from.x(), from.y() + (to.y() - from.y()) * move / moves});
        if (move == moves)
            mover.stop();
    });
    clock.start();
    beat.start();
    mover.start();
    if (!support::waitUntil([&] { return move == moves; }))
        throw std::runtime_error("The drag did not end");
    // Whatever the last move has left to do.
    window.drawFrame();
    // Stopped before the release, whose work is not part of the drag.
    beat.stop();
    QTest::mouseRelease(&window.view(), Qt::LeftButton, {}, to);

    // As far as the bar scrolls, which leaves the list's margin below the last stack.
    if (bar->property("scrolled").toDouble() < bar->property("scrollRange").toDouble() - 1)
        throw std::runtime_error("The drag did not scroll the list to its end");
    return figures;
}
