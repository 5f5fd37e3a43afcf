#include <AppUtils/MetaTypeInit.h>
#include <Base/qml/MetaTypeInit.h>
#include <Dravelin/main/Main.h>
#include <Feedback/MetaTypeInit.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Mvvm/MetaTypeInit.h>
#include <Notification/MetaTypeInit.h>
#include <support/qt/Qml.h>

#include <QDirIterator>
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
            property int foreign: Application.MainViewModel.ForeignFile
        })");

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
    for (const char* type : {"MainViewModel", "StackType", "MediaSortMode"})
        EXPECT_THROW(support::createQml(engine, QByteArray("import corvane.application 1.0 as Application\n"
                                                           "Application.") +
                                                    type + " {}"),
                     std::exception)
            << type;
}

} // namespace

namespace {

/// A type as the type descriptions that qmllint reads give it.
struct DescribedType
{
    QString module;
    QString name;
    QString version;
    bool creatable = true;
    bool singleton = false;
};

std::vector<DescribedType> describedTypes()
{
    static const QRegularExpression exportsLine(R"(\n        exports: \[([^\]]*)\])");
    static const QRegularExpression exported(R"re("([\w.]+)/(\w+) (\d+\.\d+)")re");
    std::vector<DescribedType> types;
    QDirIterator files(PELMORA_QML_TYPES_DIR, {"*.qmltypes"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        // Each component begins at the first level; its own fields are on the second.
        for (const QString& component : QString::fromUtf8(file.readAll()).split("\n    Component {").mid(1)) {
            const QString exports = exportsLine.match(component).captured(1);
            for (const QRegularExpressionMatch& match : exported.globalMatch(exports))
                types.push_back({match.captured(1), match.captured(2), match.captured(3),
                                 !component.contains("\n        isCreatable: false"),
                                 component.contains("\n        isSingleton: true")});
        }
    }
    return types;
}

// Qt's words for a type that cannot be made and gives no reason, as a singleton gives none; the uncreatable
// types give theirs.
constexpr char noReasonGiven[] = "Element is not creatable.";

/// How the running program has `type` registered: the error of making one, or "" where that works.
std::string creationError(QQmlEngine& engine, const DescribedType& type)
{
    const QString qml =
        QString("import QtQml\nimport %1 %2 as Module\nModule.%3 {}").arg(type.module, type.version, type.name);
    try {
        support::createQml(engine, qml.toUtf8());
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// qmllint trusts the descriptions, which the registration in code does not write: every type that they describe
// has to be registered under that name and version, as creatable, uncreatable or a singleton as they say.
TEST(QmlTypesTest, everyDescribedTypeIsRegisteredAsDescribed)
{
    const std::vector<DescribedType> types = describedTypes();
    ASSERT_GT(types.size(), 40u);
    QQmlEngine engine;
    for (const DescribedType& type : types) {
        SCOPED_TRACE((type.module + "/" + type.name + " " + type.version).toStdString());
        const QStringList version = type.version.split('.');
        EXPECT_GE(qmlTypeId(type.module.toUtf8(), version[0].toInt(), version[1].toInt(), type.name.toUtf8()), 0);
        const std::string error = creationError(engine, type);
        EXPECT_EQ(error.empty(), type.creatable) << error;
        EXPECT_EQ(error.find(noReasonGiven) != std::string::npos, type.singleton) << error;
    }
}

} // namespace
