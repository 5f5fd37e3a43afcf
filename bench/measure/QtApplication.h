#pragma once

#include <corvane/runtime/Allocator.h>
#include <measure/Figures.h>
#include <support/Wait.h>

#include <QApplication>

#include <memory>

namespace measure {

/// The application of a benchmark that drives the web engine or a window, made as each of them needs it: with the
/// OpenGL contexts shared, which the web engine asks for before the application exists, with the benchmark's command
/// line read, with the program's allocator, and with the waits of the test world turning Qt's events, which nothing
/// else turns while they wait.
inline std::unique_ptr<QApplication> makeQtApplication(int& argc, char** argv)
{
    corvane::allocator::mergeEveryFreeAtOnce();
    corvane::allocator::mapLargeBlocksApart();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto application = std::make_unique<QApplication>(argc, argv);
    readArguments(argc, argv);
    support::setIdleWork([] { QCoreApplication::processEvents(); });
    return application;
}

} // namespace measure
