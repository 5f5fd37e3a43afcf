#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Before anything of Qt is made, so that it runs after all of it is destroyed.
    support::HeldSyncs::letGoAfterTheExitIfAsked();
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setOrganizationName("pelmora");
    QApplication::setApplicationName("Pelmora");
    QApplication::setQuitOnLastWindowClosed(false);
    support::setIdleWork([] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return RUN_ALL_TESTS();
}
