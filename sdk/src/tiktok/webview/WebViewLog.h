/*
 * Gives the web view code one shared logger, created on first use.
 */
#pragma once

#include <corvane/utils/Logger.h>

namespace corvane::tiktokreceiver {

inline const Logger& webViewLog()
{
    static const Logger log("WebEngineViewWrapper");
    return log;
}

} // namespace corvane::tiktokreceiver
