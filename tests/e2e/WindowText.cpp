#include "WindowText.h"

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

namespace {

/// `grey` with its lightest pixels, those of white type, in black, and all else in white.
QImage whiteTypeInBlack(QImage grey)
{
    constexpr uchar white = 230;
    for (int y = 0; y < grey.height(); ++y) {
        uchar* const line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            line[x] = line[x] > white ? 0 : 255;
    }
    return grey;
}

} // namespace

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

QRect windowGeometry(const std::string& window)
{
    // xdotool's own report adds the window manager's title bar to the place once more; xwininfo's does not.
    std::istringstream geometry(support::run({"xwininfo", "-id", window}));
    std::map<std::string, int> values;
    for (std::string line; std::getline(geometry, line);) {
        if (const std::size_t colon = line.find(':'); colon != std::string::npos)
            values[line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '))] =
                std::atoi(line.c_str() + colon + 1);
    }
    return {values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]};
}

bool wordAt(const std::string& window, const std::string& word, const QPoint& place)
{
    constexpr int lineHeight = 12;
    constexpr int buttonWidth = 120;
    return std::ranges::any_of(windowWords(window), [&](const std::pair<std::string, Found>& shown) {
        return shown.first == word && std::abs(shown.second.y - place.y()) <= lineHeight &&
               std::abs(shown.second.x - place.x()) <= buttonWidth;
    });
}

std::vector<std::pair<std::string, Found>> windowWords(const std::string& windowId)
{
    // With a margin around the window, for words on its edges.
    constexpr int frame = 40;
    const QImage screen = screenshot();
    const QRect window = windowGeometry(windowId).adjusted(-frame, -frame, frame, frame).intersected(screen.rect());
    // Enlarged, the window's small type reads reliably; the desktop around it confuses the layout analysis. Each pixel
    // is doubled as it is: smoothed, the edges of the type blur, and whole lines of the window went unread depending
    // on where the window lay.
    constexpr int scale = 2;
    QImage picture = screen.copy(window).scaled(window.size() * scale, Qt::KeepAspectRatio, Qt::FastTransformation);
    std::vector<std::pair<std::string, Found>> words;
    // Once as it is, once in inverted grey, for light text on a coloured button, and once with only white type in
    // black, for such a button of a message over a dimmed window: there the layout analysis of the other two missed
    // the message's buttons whole where OpenGL had smoothed the type a shade differently.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage inverted = grey;
    inverted.invertPixels();
    const std::vector<QImage> passes{picture, inverted, whiteTypeInBlack(grey)};
    for (const QImage& pass : passes) {
        const fs::path file = support::makeTemporaryFolder() / "window.png";
        pass.save(file.c_str());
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

bool waitForWordsGone(const std::string& window, const std::vector<std::string>& words)
{
    return support::waitUntil([&] {
        return std::ranges::none_of(windowWords(window), [&](const std::pair<std::string, Found>& shown) {
            return std::ranges::any_of(
                words, [&](const std::string& word) { return shown.first.find(word) != std::string::npos; });
        });
    });
}

} // namespace e2e
