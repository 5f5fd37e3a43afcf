/*
 * Settles the segment in the constructor. A fixed one is taken as given; otherwise the settings
 * are migrated, the stored number is loaded or a new one drawn, and the result is queued as a user
 * property for the next analytics event. Later calls only read the member.
 */
#include <Feedback/analytics/ABTesting.h>

#include <Base/core/SettingsWriter.h>
#include <Feedback/analytics/Analytics.h>

#include <random>

namespace Feedback {
namespace {

constexpr char segmentKey[] = "AB Testing/id";
constexpr char versionKey[] = "AB Testing/Version";
constexpr int currentVersion = 2;
constexpr unsigned lastSegment = 9;

/// The settings file that every program of the organization shares.
constexpr char sharedSettings[] = "Applications";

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
    using Base::SettingsWriter;
    SettingsWriter::remove("AB Tesing/Version");
    SettingsWriter::remove("AB Tesing/id");

    // A missing version reads as -1, so a fresh machine takes this branch too. `loadSegment` keeps
    // a segment that is already stored.
    if (SettingsWriter::value(versionKey, -1, sharedSettings).toInt() < currentVersion) {
        loadSegment();
        SettingsWriter::setValue(versionKey, currentVersion, sharedSettings);
    }
}

unsigned ABTesting::loadSegment()
{
    using Base::SettingsWriter;
    // Validity is tested, not the number: 0 is a real segment, and a stored 0 must not lead to a
    // new draw.
    if (const QVariant stored = SettingsWriter::value(segmentKey, {}, sharedSettings); stored.isValid())
        return stored.toUInt();
    std::mt19937 generator(std::random_device{}());
    // Both bounds are inclusive, which gives ten segments.
    const unsigned drawn = std::uniform_int_distribution<unsigned>(0, lastSegment)(generator);
    SettingsWriter::setValue(segmentKey, drawn, sharedSettings);
    return drawn;
}

} // namespace Feedback
