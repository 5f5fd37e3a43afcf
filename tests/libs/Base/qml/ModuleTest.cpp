/*
 * Loads a QML scene that imports the `corvane.base` module and checks the module by evaluating
 * JavaScript expressions in it, comparing the results as text. The scene shows a C++ list through
 * a model and gets a selection model over it, so a test can change the list in C++ and read the
 * outcome in QML. Qt's warnings are gathered from before the engine is made until it is gone, and
 * a test that caused one fails in the fixture's destructor.
 */
#include <Base/log/Log.h>
#include <Base/network/NetworkReachability.h>
#include <Base/notify/NotifyListModel.h>
#include <Base/notify/NotifySelectionModel.h>
#include <Base/qml/MetaTypeInit.h>
#include <Base/system/AutoStart.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/runtime/AsioContext.h>
#include <support/Files.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

using namespace testing;

namespace {

// The ids and properties declared here are the names that the tests' expressions use. Each row
// shows the object's name twice, once through the object and once through the model's own role, so
// both ways of reading it must agree.
constexpr char scene[] = R"(
    import QtQuick
    import corvane.base 1.0 as Base

    Window {
        id: root
        required property var items
        required property var selection
        readonly property color red: "red"
        readonly property color grey: "#404040"
        visible: true

        Base.Screen { id: followed; window: root }
        Text { id: label; width: 80; wrapMode: Text.Wrap; textFormat: Text.StyledText; text: "wwwww wwwww i" }
        Column {
            Repeater {
                id: rows
                model: root.items
                Text { text: model.object.objectName + "/" + model.objectName }
            }
        }
    })";

class QmlModule : public Test
{
protected:
    QmlModule()
    {
        Base::Log::initialize({});
        Base::NetworkReachability::create(corvane::http::HttpApplicationContext(m_pools.getIoContext().get_executor()),
                                          QStringList());
        // Must come before the scene is made, since the engine resolves the scene's import through
        // this path.
        m_engine->addImportPath(Base::Qml::importPath);
        m_root = support::createQml(
            *m_engine, scene,
            {{"items", QVariant::fromValue(&m_model)}, {"selection", QVariant::fromValue(&m_selection)}});
    }

    ~QmlModule() override
    {
        // The scene goes before the engine that runs it, and both go by hand rather than as
        // members, so that warnings from their teardown still count below. `AutoStart` must
        // outlive the engine, which therefore may not own it.
        m_root.reset();
        m_engine.reset();
        EXPECT_NE(Base::AutoStart::instance(), nullptr);
        EXPECT_THAT(m_warnings.all(), IsEmpty());
        // Released while `m_pools`, whose executor it was given, still exists.
        Base::NetworkReachability::release();
    }

    // JavaScript itself turns the result into text: an array is joined by commas, with null
    // leaving an empty place. The parentheses let a comma expression run several calls and yield
    // the last.
    QString text(const QString& expression)
    {
        return support::evaluate(*m_root, "'' + (" + expression + ')').toString();
    }

    void expectTexts(std::initializer_list<std::pair<const char*, QString>> cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ(text(expression), expected) << expression;
    }

    // The order matters: the warnings are caught before the rest is built, and each model takes
    // the address of the member before it.
    support::QtWarnings m_warnings;
    corvane::AsioContext m_pools;
    Base::NotifyList m_list;
    Base::NotifyListModel m_model{&m_list, {"objectName"}};
    Base::NotifySelectionModel m_selection{&m_model};
    std::unique_ptr<QQmlEngine> m_engine = std::make_unique<QQmlEngine>();
    std::unique_ptr<QObject> m_root;
};

TEST_F(QmlModule, OffersEverySingleton)
{
    // 62000 ms are 1 minute and 2 seconds; the given format drops the hour when it is zero.
    // JavaScript counts months from 0, `standaloneMonthName` from 1. The architecture and pixel
    // ratio cases need an X64 build and an unscaled screen.
    expectTexts({
        {"Base.AutoStart.available && !Base.AutoStart.autoStarted", "true"},
        {"Base.Platform.runPlatform() === Base.Platform.buildPlatform()", "true"},
        {"Base.Platform.buildArchitecture() === Base.Platform.X64", "true"},
        {"Base.Sandbox.startAccessingResource('')", "true"},
        {"(Base.SystemSleep.enabled = true, Base.SystemSleep.enabled)", "true"},
        {"Base.Version.minimize('1.2.0')", "1.2"},
        {"Base.FileSystem.location(8)", QDir::homePath()},
        {"Base.FileSystem.customLocation(Base.FileSystem.ResourcesLocation) !== ''", "true"},
        {"Base.Transform.timeToString(62000)", "00:01:02.000"},
        {"Base.Transform.timeToString(62000, 'H:mm:ss')", "01:02"},
        {"Base.Transform.timeToString(new Date(2024, 1, 5, 13, 45))", "13:45"},
        {"Base.Transform.standaloneMonthName(2, Locale.ShortFormat)", "Feb"},
        {"(Base.CrashDump.sendCrashAttachments = Base.CrashDump.DoNotSend, Base.CrashDump.sendCrashAttachments)", "2"},
        {"(Base.NetworkReachability.checkNow(), typeof Base.NetworkReachability.reachable)", "boolean"},
        {"Base.Url.isValid('https://one.test')", "true"},
        {"followed.devicePixelRatio", "1"},
    });

    // The type of the second argument decides: a level makes the first the message, a text makes
    // the first the place.
    text("Base.Log.write('one', Base.Log.ErrorLevel), Base.Log.write('Place', 'two'), Base.Log.warning('three')");
    Base::Log::shutdown();
    EXPECT_THAT(support::readFile(Base::Log::logFilePath().toStdString()),
                AllOf(HasSubstr("[error] one"), HasSubstr("[info] [Place] two"), HasSubstr("[warning] three")));

    EXPECT_THAT([&] { support::createQml(*m_engine, "import corvane.base 1.0\nAction {}"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("Cant'create Base::Action!")));
}

TEST_F(QmlModule, ShowsAndSelectsAList)
{
    m_list.append({QSharedPointer<QObject>::create(), QSharedPointer<QObject>::create()});
    m_list.at(0)->setObjectName("first");
    m_list.move(0, 1);
    // Row 0 becomes current without being selected, so the two selected rows come from the range
    // that the script draws to row 1. The `gc()` shows that a collection leaves the list's objects
    // alive.
    m_selection.setCurrentIndex(m_model.index(0), QItemSelectionModel::NoUpdate);
    text("selection.selectFromCurrent(items.index(1, 0), Base.NotifySelectionModel.ClearAndSelect), gc()");

    EXPECT_EQ(text("rows.itemAt(1).text"), "first/first");
    EXPECT_EQ(m_selection.selectedIndexes().size(), 2);
}

TEST_F(QmlModule, OffersTheScriptLibraries)
{
    // The arrow function keeps `map` from passing its index as the second parameter. Merging
    // weighs the first colour: red is 0.25 * 255 + 0.75 * 64, about 112 or 0x70. The last case
    // checks that finding the text's end left the label unchanged.
    expectTexts({
        {"[999, 1049, 1999, 99999, 999999, 1250000].map(n => Base.String.countToString(n))", "999,1k,2k,100k,1m,1.2m"},
        {"Base.String.countToString(1234567, 1e7, true)", "1 234 567"},
        {"/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(Base.String.uuidv4())", "true"},
        {R"(['a.b@c-d.test', '"a b"@[1.2.3.4]'].every(Base.String.isEmail))", "true"},
        {"['a..b@c.test', 'a@b', 'a b@c.test', 'a@c.test '].some(Base.String.isEmail)", "false"},
        {"[new Date(), new Date(NaN), null].map(Base.DateUtils.isValid)", "true,false,"},
        {"Base.DateUtils.isValid(Base.Transform.today())", "true"},
        {"[1, 2].map(ratio => Base.Graphics.deviceDependentResource('a.png', ratio))", "a.png,a@2x.png"},
        {"['black', 'white', 'transparent'].map(Base.Graphics.isDarkColor)", "true,false,false"},
        {"Base.Graphics.setAlpha(red, 0.2)", "#33ff0000"},
        {"Base.Graphics.mergeColors(red, grey, 0.25)", "#703030"},
        {"Base.Graphics.softLightBlend(grey, red)", "#801010"},
        {"(end => end.x > 0 && end.y > 0)(Base.Graphics.findEndOfWrappedText(label))", "true"},
        {"label.text", "wwwww wwwww i"},
    });
}

} // namespace
