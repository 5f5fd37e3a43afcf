#include <Base/system/UrlScheme.h>

#include <Base/core/Application.h>
#include <Base/core/BlockingWork.h>
#include <Base/log/Log.h>
#include <Platform/UrlSchemeHandler.h>

#include <QRegularExpression>
#include <QTimer>

namespace Base {

UrlScheme::UrlScheme(const QString& scheme, const QString& applicationName) : m_scheme(scheme)
{
    if (scheme.isEmpty())
        return;

    // Writing the desktop's files waits for the disk, which neither the window's thread nor the end may wait for. An
    // end that gives the write up loses nothing: each file is replaced whole or not at all, and every start writes
    // them again where they differ. What the write touches after a late wake-up, the files and the log, outlives the
    // exit's cleanup.
    BlockingWork::start([scheme, applicationName, program = QCoreApplication::applicationFilePath()] {
        if (!::Platform::registerUrlScheme(scheme, applicationName, program))
            Log::warning("UrlScheme", QString("Failed to register '%1'.").arg(scheme));
    });

    if (const Application* application = Application::instance())
        connect(application, &Application::messageAvailable, this, &UrlScheme::onMessageAvailable);
    if (QCoreApplication::arguments().size() > 1)
        QTimer::singleShot(0, this, [this] { onMessageAvailable(QCoreApplication::arguments().join(' ')); });
}

void UrlScheme::onMessageAvailable(QString inputData)
{
    const QRegularExpression link(QRegularExpression::escape(m_scheme) + R"(:\/{1,2}(\w+))");
    if (const auto match = link.match(inputData); match.hasMatch())
        emit urlDataExtracted(match.captured(1));
}

} // namespace Base
