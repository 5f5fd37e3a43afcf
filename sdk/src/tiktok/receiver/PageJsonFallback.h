#pragma once

#include <corvane/tiktok/receiver/PageJsons.h>

namespace corvane::tiktokreceiver {

/// Parses the record from a page's main JSON or, if that fails, from its second one. Throws the last failure.
template <typename Record>
Record parseFromEitherJson(void (*parse)(const std::string&, Record&), const PageJsons& jsons)
{
    Record record;
    try {
        parse(jsons.publicationsAndOptionalContentSourceInfo, record);
    } catch (...) {
        if (!jsons.optionalContentSourceInfo)
            throw;
        parse(*jsons.optionalContentSourceInfo, record);
    }
    return record;
}

} // namespace corvane::tiktokreceiver
