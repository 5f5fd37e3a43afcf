// Starts the way the application does, and prints what happens to it.

#include <Base/core/Application.h>
#include <Base/core/SafeSingleton.h>
#include <Base/log/Log.h>
#include <Base/system/UrlScheme.h>

#include <QThread>

#include <iostream>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

template <int Number>
class Numbered : public Base::SafeSingleton<Numbered<Number>>
{
public:
    ~Numbered() override { say(QString("released %1").arg(Number)); }
};

int run(int argc, char** argv)
{
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    Base::Application application(argc, argv);
    application.setOrganizationName("pelmora");
    application.setApplicationName("Pelmora");
    application.initSingleInstance("PELMORA", true);
    if (application.isRunning() && application.sendMessage(arguments.mid(1).join(' ')))
        return EXIT_SUCCESS;
    if (application.isRunning() && !application.claimOnceOwnerEnds())
        return EXIT_FAILURE;

    Base::Log::initialize({});
    if (arguments.contains("--fatal"))
        qFatal("last words");

    Numbered<1>::instance();
    Numbered<2>::instance();
    Base::UrlScheme::create("pelmorark", "Pelmora");
    QObject::connect(Base::UrlScheme::instance(), &Base::UrlScheme::urlDataExtracted,
                     [](const QString& data) { say("link <" + data + '>'); });
    QObject::connect(&application, &Base::Application::messageAvailable, [&application](const QString& message) {
        say("message <" + message + '>');
        if (message == "quit")
            QCoreApplication::quit();
        if (message == "quit slowly") {
            // As an end that waits for a peer: a start meanwhile must neither hand over to it nor be lost.
            QObject::connect(&application, &QCoreApplication::aboutToQuit, [] {
                say("ending");
                QThread::sleep(1);
            });
            QCoreApplication::quit();
        }
    });
    say("owner");
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const int exitCode = run(argc, argv);
    if (!Base::UrlScheme::isCreated())
        say("no singleton left");
    return exitCode;
}
