/*
 * Looks for the web engine's data file beside the program and, if it is missing, logs that, counts
 * it, explains it in a message box and ends the process.
 */
#include <AppUtils/main/IcuDataFile.h>

#include <Base/log/Log.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/OpenLink.h>

#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>

namespace AppUtils {
namespace {

void explainMissingFile()
{
    QMessageBox box(QMessageBox::Critical, QObject::tr("Critical error"),
                    QObject::tr("The icudtl.dat file is missing. This may happen if the app was not fully closed "
                                "before installing the new version, causing the file to be deleted on restart.\n"
                                "Please close this dialog, uninstall the app, and install it again."));
    // Kept to recognise the click: the value that exec() returns does not identify a custom
    // button, so clickedButton() is compared with this pointer.
    const QPushButton* learnMore = box.addButton(QObject::tr("Learn more"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Close);
    box.exec();
    if (box.clickedButton() == learnMore)
        Feedback::openLink(Feedback::Links::instance()->icuTroubleshootingUrl());
}

} // namespace

void requireIcuDataFile()
{
    if (QFileInfo::exists(QCoreApplication::applicationDirPath() + "/icudtl.dat"))
        return;

    Base::Log::error("Can't find icudtl.dat in application folder");
    // Not asynchronous, because an event still waiting to be sent could be lost when the process
    // ends below.
    Feedback::Analytics::addEvent("WebEngine", "MissingICUDTL", {}, std::nullopt, {}, /*async=*/false);
    explainMissingFile();

    // Other threads still run, and would find their static objects destroyed by std::exit.
    Base::Log::shutdown();
    // This runs no destructors or exit handlers, so whatever must be finished, such as the log,
    // has to be finished before it.
    std::_Exit(EXIT_FAILURE);
}

} // namespace AppUtils
