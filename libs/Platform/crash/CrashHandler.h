#pragma once

#include <Platform/crash/CrashDatabase.h>

namespace Platform {

struct CrashHandlerOptions
{
    /// The program `crashpad_handler`, which outlives the crashed process to post the report.
    std::filesystem::path uploader;
    /// With none, reports stay in the database.
    std::string serverUrl;
    CrashAnnotations annotations;
    /// Files to post with the report, as they are at the time of the crash.
    std::vector<std::filesystem::path> attachments;
    /// At most one upload an hour.
    bool rateLimited = true;
};

/// From now on a fatal signal leaves a text report (not a minidump) in the database and starts the uploader,
/// before it ends the process as it would have. A stack overflow is caught only on the calling thread.
/// False, with nothing installed, if the uploader is missing or the database cannot be written.
bool installCrashHandler(const CrashDatabase& database, const CrashHandlerOptions& options);

} // namespace Platform
