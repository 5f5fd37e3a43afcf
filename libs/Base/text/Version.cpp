/*
 * Reads a version into four numbers and compares, checks or shortens it by them, so the text
 * itself is never compared.
 */
#include <Base/text/Version.h>

#include <array>
#include <limits>
#include <sstream>

namespace Base {
namespace {

constexpr std::size_t componentCount = 4;

struct Components
{
    std::array<int, componentCount> numbers{};
    bool fit = true;
};

Components read(const QString& version)
{
    Components read;
    std::istringstream text(version.toStdString());
    for (int& number : read.numbers) {
        // After a failed read the stream stays failed, and the remaining numbers keep their
        // initial 0.
        text >> number;
        // The stream gives the largest or the smallest value, and fails, for digits beyond the range.
        if (text.fail() && (number == std::numeric_limits<int>::max() || number == std::numeric_limits<int>::min()))
            read.fit = false;
        // Skips one character, whichever it is, as the separator.
        text.ignore();
    }
    return read;
}

std::array<int, componentCount> components(const QString& version)
{
    return read(version).numbers;
}

} // namespace

bool Version::isLess(const QString& version1, const QString& version2)
{
    // Compares number by number from the left: "1.9" is less than "1.10", and "1.2" equals
    // "1.2.0".
    return components(version1) < components(version2);
}

bool Version::fits(const QString& version)
{
    return read(version).fit;
}

QString Version::minimize(const QString& version)
{
    const auto [first, second, third, fourth] = components(version);
    return third != 0 ? QString("%1.%2.%3").arg(first).arg(second).arg(third) : QString("%1.%2").arg(first).arg(second);
}

} // namespace Base
