#include <Base/system/UrlScheme.h>

#include <Base/core/Application.h>
#include <Base/log/Log.h>
#include <Platform/UrlSchemeHandler.h>

#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

namespace Base {

UrlScheme::UrlScheme(const QString& scheme, const QString& applicationName) : m_scheme(scheme)
{
    if (scheme.isEmpty())
        return;

    // Writing the desktop's files waits for the disk, which the window's thread must not wait for.
    QThreadPool::globalInstance()->start([scheme, applicationName, program = QCoreApplication::applicationFilePath()] {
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
