#include <Feedback/analytics/ABTesting.h>

#include <Feedback/analytics/Analytics.h>

#include <QSettings>

#include <random>

namespace Feedback {
namespace {

constexpr char segmentKey[] = "AB Testing/id";
constexpr char versionKey[] = "AB Testing/Version";
constexpr int currentVersion = 2;
constexpr unsigned lastSegment = 9;

QSettings sharedSettings()
{
    return QSettings(QCoreApplication::organizationName(), "Applications");
}

} // namespace

ABTesting::ABTesting(std::optional<int> fixedSegment)
{
    if (fixedSegment) {
        m_segment = static_cast<unsigned>(*fixedSegment);
        return;
    }
    migrateSettings();
    m_segment = loadSegment();
    Analytics::scheduleUserProperties({{"segment", m_segment}});
}

unsigned ABTesting::segment()
{
    const ABTesting* const self = instance();
    return self ? self->m_segment : 0;
}

void ABTesting::migrateSettings()
{
    // Earlier versions kept a segment for each application, under these misspelt keys.
    QSettings own;
    own.remove("AB Tesing/Version");
    own.remove("AB Tesing/id");

    QSettings shared = sharedSettings();
    if (shared.value(versionKey, -1).toInt() < currentVersion) {
        loadSegment();
        shared.setValue(versionKey, currentVersion);
    }
}

unsigned ABTesting::loadSegment()
{
    QSettings shared = sharedSettings();
    if (!shared.contains(segmentKey)) {
        std::mt19937 generator(std::random_device{}());
        shared.setValue(segmentKey, std::uniform_int_distribution<unsigned>(0, lastSegment)(generator));
    }
    return shared.value(segmentKey).toUInt();
}

} // namespace Feedback
