#include "ProgramTest.h"

#include <support/Process.h>
#include <support/qt/Drawing.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <QImage>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using InstalledProgram = ProgramTest;

/// The program named by the entry's Exec line, which quotes it as one argument.
fs::path programOf(const fs::path& entry)
{
    std::ifstream file(entry);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    std::smatch exec;
    if (!std::regex_search(text, exec, std::regex(R"re(\nExec="([^"\\]*)"\n)re")))
        return {};
    return exec[1].str();
}

TEST_F(InstalledProgram, runsFromItsFolderAndTheDesktopEntryStartsIt)
{
    // A blank in the prefix, as in a user's own folder name.
    const fs::path prefix = fs::temp_directory_path() / "Pel mora";
    support::run({PELMORA_CMAKE, "--install", PELMORA_BUILD_FOLDER, "--prefix", prefix.string()});

    const fs::path folder = prefix / "pelmora";
    for (const char* name : {"pelmora", "crashpad_handler", "Resources/audio/alert.mp3"})
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    const fs::path icons = prefix / "share/icons/hicolor";
    const QString drawing = QString::fromStdString((icons / "scalable/apps/pelmora.svg").string());
    EXPECT_TRUE(fs::is_regular_file(drawing.toStdString()));
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        const fs::path picture = icons / size / "apps/pelmora.png";
        EXPECT_TRUE(fs::is_regular_file(picture)) << size;
        // Antialiasing may round a channel differently; a colour that is not the drawing's strays further.
        EXPECT_LE(support::strayFromDrawing(QImage(QString::fromStdString(picture.string())), drawing), 2) << size;
    }
    EXPECT_EQ(fs::canonical(prefix / "bin/pelmora"), fs::canonical(folder / "pelmora"));
    // Libraries that an update brings beside the program are found there.
    EXPECT_THAT(support::run({"readelf", "--dynamic", (folder / "pelmora").string()}), HasSubstr("[$ORIGIN]"));

    const fs::path entry = prefix / "share/applications/pelmora.desktop";
    EXPECT_NO_THROW(support::run({"desktop-file-validate", entry.string()}));
    const fs::path program = programOf(entry);
    ASSERT_EQ(program, folder / "pelmora");

    skipOnboarding();
    start(program);
    EXPECT_TRUE(coreLoaded());
    // The crash handler that starts is the installed one.
    EXPECT_THAT(m_program->output(), HasSubstr("Starting handler at " + folder.string()));
}

} // namespace
} // namespace e2e
