#include <Base/core/WindowsOnScreen.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string describe(const QRect& rect)
{
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " + std::to_string(rect.x()) +
           "," + std::to_string(rect.y());
}

/// The window's frame as its window knows it now: the widget keeps a copy of the margins, which a resize may leave
/// behind.
QRect frameOf(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

/// The width of the frame's left and right sides.
int sidesOf(const QWidget& window)
{
    const QMargins frame = window.windowHandle()->frameMargins();
    return frame.left() + frame.right();
}

/// Whether the window manager has framed `window`, and the frame lies wholly within what its screen offers.
bool framedOnScreen(const QWidget& window)
{
    if (!window.windowHandle())
        return false;
    // Qt works the frame's margins out from the frame and its own idea of the window's size, which may still be the
    // size before the window was fitted: the margins then come out negative, and the frame narrower than the window.
    const QMargins frame = window.windowHandle()->frameMargins();
    const bool framed =
        !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return framed && window.screen()->availableGeometry().contains(frameOf(window));
}

/// Windows of every kind that the program shows, each too large for the screen of the test, as the sign-in window
/// is at 200 % on a screen of 1920 by 1080: each lies wholly on the screen once framed, keeping what fits.
TEST(WindowsOnScreen, aWindowLargerThanItsScreenIsCutToItAndMovedOntoIt)
{
    const Base::WindowsOnScreen fitting(*qApp);
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QSize screen = parent.screen()->availableSize();

    const struct
    {
        const char* kind;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"a dialog over its parent, taller than the screen",
         [&] {
             auto dialog = std::make_unique<QDialog>(&parent);
             dialog->setMinimumSize(400, 400);
             dialog->resize(480, screen.height() + 200);
             return dialog;
         }},
        {"a window whose minimum is larger than the screen",
         [&] {
             auto window = std::make_unique<QWidget>();
             window->setMinimumSize(screen + QSize(100, 100));
             return window;
         }},
        {"a dialog placed where it reaches beyond the screen's corner",
         [&] {
             auto dialog = std::make_unique<QDialog>();
             dialog->setGeometry(screen.width() - 100, screen.height() - 100, 600, 400);
             return dialog;
         }},
    };
    for (const auto& [kind, make] : windows) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<QWidget> window = make();
        const QSize wanted = window->size();
        window->show();
        EXPECT_TRUE(support::waitUntil([&] { return framedOnScreen(*window); }))
            << describe(frameOf(*window)) << " on " << describe(window->screen()->availableGeometry());
        // What fits is kept.
        EXPECT_EQ(window->width(), std::min(wanted.width(), screen.width() - sidesOf(*window)));
    }
}

TEST(WindowsOnScreen, aWindowThatFitsKeepsItsSize)
{
    const Base::WindowsOnScreen fitting(*qApp);
    QDialog dialog;
    dialog.setGeometry(100, 120, 480, 360);
    dialog.show();
    ASSERT_TRUE(support::waitUntil([&] { return framedOnScreen(dialog); })) << describe(frameOf(dialog));
    EXPECT_EQ(dialog.size(), QSize(480, 360));
    EXPECT_EQ(dialog.minimumSize(), QSize(0, 0));
}

} // namespace
