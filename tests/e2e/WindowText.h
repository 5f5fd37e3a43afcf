#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// Where on the screen something was found.
struct Found
{
    int x = 0;
    int y = 0;
};

/// The whole screen of the desktop, as the user sees it.
QImage screenshot();

/// The words in the X window, as read by optical character recognition, each with the middle of its box on the
/// screen.
std::vector<std::pair<std::string, Found>> windowWords(const std::string& window);

/// Where the X window lies on the screen, without the window manager's frame.
QRect windowGeometry(const std::string& window);

/// Whether the window shows `word` on the line through `place`, a point on the screen, within a button's width of it.
[[nodiscard]] bool wordAt(const std::string& window, const std::string& word, const QPoint& place);

/// Waits until the window shows `word`, and gives where.
std::optional<Found> waitForWord(const std::string& window, const std::string& word);

/// Waits until the window shows none of `words`. Give several of what is to go, so that one misread word does not
/// pass for all of it gone.
[[nodiscard]] bool waitForWordsGone(const std::string& window, const std::vector<std::string>& words);

} // namespace e2e
