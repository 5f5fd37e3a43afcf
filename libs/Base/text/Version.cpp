#include <Base/text/Version.h>

#include <array>
#include <sstream>

namespace Base {
namespace {

std::array<int, 4> components(const QString& version)
{
    std::array<int, 4> numbers{};
    std::istringstream text(version.toStdString());
    for (int& number : numbers) {
        text >> number;
        text.ignore();
    }
    return numbers;
}

} // namespace

bool Version::isLess(const QString& version1, const QString& version2)
{
    return components(version1) < components(version2);
}

QString Version::minimize(const QString& version)
{
    const auto [first, second, third, fourth] = components(version);
    return third != 0 ? QString("%1.%2.%3").arg(first).arg(second).arg(third) : QString("%1.%2").arg(first).arg(second);
}

} // namespace Base
