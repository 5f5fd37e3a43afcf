/*
 * Hands three resource folders, one by one in the order listed, to the dialog host as import
 * paths.
 */
#include <SubscriptionDownloader/QmlResources.h>

#include <Mvvm/Dialog.h>

namespace SubscriptionDownloader {

void initQmlResources()
{
    for (const char* path : {"qrc:/Vitrel/Qml", "qrc:/SubscriptionDownloader/Gui", "qrc:/SubscriptionDownloader/View"})
        Mvvm::Qml::Dialog::addImportPath(path);
}

} // namespace SubscriptionDownloader
