#include <Dravelin/main/Main.h>
#include <support/Files.h>
#include <support/qt/Qml.h>

#include <QDir>
#include <QRegularExpression>

namespace {

TEST(QmlTypesTest, theViewsReadTheEnumerationsByTheirKeys)
{
    QQmlEngine engine;
    const auto object = support::createQml(engine, R"(
        import QtQml 2.15
        import corvane.application 1.0 as Application
        QtObject {
            property int user: Application.StackType.User
            property int recording: Application.MediaSortMode.ByRecordingDate
            property int liked: Application.FiltersViewModel.Liked
            property int success: Application.ImportExportStacksResult.Success
            property int byLastUpdate: Application.StackSortMode.ByLastUpdate
            property int receiving: Application.MediaStackViewModel.ReceivingState
            property int top: Application.MediaStackViewModel.Top
            property int done: Application.MainViewModel.DoneState
        })");

    EXPECT_EQ(object->property("user").toInt(), 1);
    EXPECT_EQ(object->property("recording").toInt(), 1);
    EXPECT_EQ(object->property("liked").toInt(), 2);
    EXPECT_EQ(object->property("success").toInt(), 0);
    EXPECT_EQ(object->property("byLastUpdate").toInt(), 4);
    EXPECT_EQ(object->property("receiving").toInt(), 3);
    EXPECT_EQ(object->property("top").toInt(), 0);
    EXPECT_EQ(object->property("done").toInt(), 2);
}

TEST(QmlTypesTest, theViewModelsCannotBeCreatedInQml)
{
    QQmlEngine engine;
    for (const char* type : {"MainViewModel", "StackType", "MediaSortMode"})
        EXPECT_THROW(support::createQml(engine, QByteArray("import corvane.application 1.0 as Application\n"
                                                           "Application.") +
                                                    type + " {}"),
                     std::exception)
            << type;
}

/// Each value of an enumeration in a stand-in's QML, by its key: the number written, or the one after the last.
std::vector<std::pair<QString, int>> enumValues(const QString& qml)
{
    std::vector<std::pair<QString, int>> values;
    static const QRegularExpression enumeration(R"(enum\s+\w+\s*\{([^}]*)\})");
    for (const auto& match : enumeration.globalMatch(qml)) {
        int next = 0;
        for (const QString& entry : match.captured(1).split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split('=');
            if (parts.size() == 2)
                next = parts[1].trimmed().toInt();
            values.emplace_back(parts[0].trimmed(), next++);
        }
    }
    return values;
}

TEST(QmlTypesTest, theStandInsOfTheViewTestsGiveEveryValueTheNumberOfTheRealOne)
{
    QQmlEngine engine;
    const QDir standIns(STANDIN_MODULE_DIR);
    const QStringList files = standIns.entryList({"*.qml"});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString type = QFileInfo(file).baseName();
        const auto values =
            enumValues(QString::fromStdString(support::readFile(standIns.filePath(file).toStdString())));
        for (const auto& [key, number] : values) {
            const QString name = "Application." + type + "." + key;
            const auto object =
                support::createQml(engine, ("import QtQml\nimport corvane.application 1.0 as Application\n"
                                            "QtObject { property var value: " +
                                            name + " }")
                                               .toUtf8());
            EXPECT_EQ(object->property("value"), QVariant(number)) << name.toStdString();
        }
    }
}

} // namespace
