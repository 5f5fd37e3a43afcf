#pragma once

#include <QImage>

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

/// Waits until the window shows `word`, and gives where.
std::optional<Found> waitForWord(const std::string& window, const std::string& word);

} // namespace e2e
