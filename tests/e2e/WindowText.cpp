#include "WindowText.h"

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QRect>

#include <cstdlib>
#include <map>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

QImage screenshot()
{
    const fs::path file = support::makeTemporaryFolder() / "screen.png";
    const std::string display = std::getenv("DISPLAY");
    support::run({"ffmpeg", "-loglevel", "error", "-f", "x11grab", "-i", display, "-frames:v", "1", "-y", file});
    QImage image(QString::fromStdString(file.string()));
    if (const char* keep = std::getenv("PELMORA_SCREENSHOTS")) {
        static int count = 0;
        image.save(QString("%1/shot%2.png").arg(keep).arg(++count));
    }
    return image;
}

std::vector<std::pair<std::string, Found>> windowWords(const std::string& windowId)
{
    std::istringstream geometry(support::run({"xdotool", "getwindowgeometry", "--shell", windowId}));
    std::map<std::string, int> values;
    for (std::string line; std::getline(geometry, line);) {
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    // The window manager's frame shifts what xdotool reports by a few pixels: take a margin.
    constexpr int frame = 40;
    const QImage screen = screenshot();
    const QRect window = QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])
                             .adjusted(-frame, -frame, frame, frame)
                             .intersected(screen.rect());
    // Enlarged, the window's small type reads reliably; the desktop around it confuses the layout analysis.
    constexpr int scale = 2;
    QImage picture = screen.copy(window).scaled(window.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    std::vector<std::pair<std::string, Found>> words;
    // Once as it is and once in inverted grey, for light text on a coloured button.
    for (int pass = 0; pass < 2; ++pass) {
        const fs::path file = support::makeTemporaryFolder() / "window.png";
        picture.save(file.c_str());
        // Tesseract's threads wait for each other by spinning: with a few copies beside it on a loaded machine,
        // one page took minutes instead of half a second.
        std::istringstream table(support::run({"env", "OMP_THREAD_LIMIT=1", "tesseract", file, "-", "tsv"}));
        std::string line;
        std::getline(table, line); // The column names.
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string level, page, block, paragraph, row, word, left, top, width, height, confidence, text;
            if (!(fields >> level >> page >> block >> paragraph >> row >> word >> left >> top >> width >> height >>
                  confidence >> text))
                continue;
            words.emplace_back(text, Found{window.x() + (std::stoi(left) + std::stoi(width) / 2) / scale,
                                           window.y() + (std::stoi(top) + std::stoi(height) / 2) / scale});
        }
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
        picture.invertPixels();
    }
    return words;
}

std::optional<Found> waitForWord(const std::string& window, const std::string& word)
{
    std::optional<Found> found;
    const bool shown = support::waitUntil([&] {
        for (const auto& [text, where] : windowWords(window)) {
            if (text.find(word) != std::string::npos)
                found = where;
        }
        return found.has_value();
    });
    return shown ? found : std::nullopt;
}

} // namespace e2e
