/*
 * Evaluates small QML documents in a fresh engine and compares what they read from the registered
 * C++ types with what C++ expects. support::createQml turns a text into an object whose properties
 * a case reads back, and it throws where no object can be made, which is how the second case sees
 * that a type is refused. The last case works the other way and hands a C++ value into the
 * document.
 */
#include <AppUtils/MetaTypeInit.h>
#include <Base/qml/MetaTypeInit.h>
#include <Dravelin/main/LibraryOutcome.h>
#include <Dravelin/main/Main.h>
#include <Feedback/MetaTypeInit.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Mvvm/MetaTypeInit.h>
#include <Notification/MetaTypeInit.h>
#include <support/qt/Qml.h>

namespace {

TEST(QmlTypesTest, theViewsReadTheEnumerationsByTheirKeys)
{
    QQmlEngine engine;
    const auto object = support::createQml(engine, R"(
        import QtQml 2.15
        import corvane.application 1.0 as Application
        import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
        QtObject {
            property int user: Application.StackType.User
            property int recording: Application.MediaSortMode.ByRecordingDate
            property int liked: Application.FiltersViewModel.Liked
            property int success: Application.ImportExportStacksResult.Success
            property int byLastUpdate: SubscriptionDownloader.StackSortMode.ByLastUpdate
            property int receiving: Application.MediaStackViewModel.ReceivingState
            property int top: Application.MediaStackViewModel.Top
            property int done: Application.MainViewModel.DoneState
            property int foreign: Application.MainViewModel.ForeignFile
        })");

    // The numbers are written out instead of the C++ enumerators, so a renumbered or reordered
    // enumeration fails here even while its key still resolves in QML.
    EXPECT_EQ(object->property("user").toInt(), 1);
    EXPECT_EQ(object->property("recording").toInt(), 1);
    EXPECT_EQ(object->property("liked").toInt(), 2);
    EXPECT_EQ(object->property("success").toInt(), 0);
    EXPECT_EQ(object->property("byLastUpdate").toInt(), 4);
    EXPECT_EQ(object->property("receiving").toInt(), 3);
    EXPECT_EQ(object->property("top").toInt(), 0);
    EXPECT_EQ(object->property("done").toInt(), 2);
    EXPECT_EQ(object->property("foreign").toInt(), 1);
}

TEST(QmlTypesTest, theViewModelsCannotBeCreatedInQml)
{
    QQmlEngine engine;
    // Each round loads two lines: the import, then a root object such as Application.StackType {}.
    for (const char* type : {"MainViewModel", "StackType", "MediaSortMode"})
        EXPECT_THROW(support::createQml(engine, QByteArray("import corvane.application 1.0 as Application\n"
                                                           "Application.") +
                                                    type + " {}"),
                     std::exception)
            << type;
}

// The message box takes the buttons as an array whose items it reads by name, as the window's messages give them.
TEST(QmlTypesTest, aFailureStatesMessageReachesTheViewsAsItsOwnType)
{
    using Dravelin::ViewModel::LibraryOutcome;
    using Dravelin::ViewModel::Main;
    QQmlEngine engine;
    // The third argument gives `message` its value. The three bindings then read it by property
    // name, so the value must arrive as a type whose properties QML knows.
    const auto object = support::createQml(
        engine, R"(
        import QtQml 2.15
        import corvane.application 1.0
        QtObject {
            property libraryMessage message
            readonly property string title: message.title
            readonly property bool blocking: message.blocking
            readonly property var buttons: message.buttons.map(button => [button.action, button.text, button.role,
                                                                            button.keepOpen].join("/"))
        })",
        {{"message", QVariant::fromValue(LibraryOutcome::message(Main::DatabaseInternalBackupFailed, {}))}});

    EXPECT_EQ(object->property("title").toString(), "Database backup error");
    EXPECT_FALSE(object->property("blocking").toBool());
    // Each button is joined into one string, so one comparison covers the four fields of both
    // buttons and their order. If ContinueAction were 3, the first entry would read
    // 3/Continue/accept/false.
    EXPECT_EQ(object->property("buttons").toStringList(),
              QStringList({QString("%1/Continue/accept/false").arg(Main::ContinueAction),
                           QString("%1/Quit/critical/false").arg(Main::QuitAtOnceAction)}));
}

} // namespace
