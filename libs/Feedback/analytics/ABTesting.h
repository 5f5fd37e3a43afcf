#pragma once

#include <Base/core/SafeSingletonWithArgs.h>

#include <optional>

namespace Feedback {

/// The installation's A/B-testing segment: a number from 0 to 9, drawn once and shared by all of the maker's
/// applications on the machine. Create it after `Analytics`, to which it reports the segment.
class ABTesting : public Base::SafeSingletonWithArgs<ABTesting>
{
public:
    /// A fixed segment is neither stored nor reported.
    explicit ABTesting(std::optional<int> fixedSegment = std::nullopt);

    /// 0 while there is no object. Any thread may ask.
    static unsigned segment();

private:
    static void migrateSettings();
    static unsigned loadSegment();

    unsigned m_segment = 0;
};

} // namespace Feedback
