#include <corvane/webengine/EngineEnvironment.h>
#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Before any thread, as the program does: a case that makes a page starts the engine while other threads run.
    corvane::webengine::prepareEnvironment();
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
