/*
 * Starts dunst with a configuration made for the test, in which a rule for every application runs
 * a small script per toast. The script appends to a text file that shown() reads, while
 * displayed() asks the running daemon through dunstctl.
 */
#include "NotificationDaemon.h"

#include "Files.h"

namespace support {
namespace {

/// Writes the daemon's files, which it reads only as it starts.
Command command(const std::filesystem::path& folder)
{
    // "$0" is the script's own path, so the lines land beside it in record.txt.
    writeFile(folder / "record", "#!/bin/sh\nprintf '%s|%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" \"$4\" >>\"$0.txt\"\n");
    std::filesystem::permissions(folder / "record", std::filesystem::perms::owner_all);
    writeFile(folder / "config", "[global]\nmarkup = full\n[urgency_low]\ntimeout = 0\n"
                                 "[urgency_normal]\ntimeout = 0\n[record]\nappname = \"*\"\nscript = " +
                                     (folder / "record").string());
    return {"dunst", "-config", (folder / "config").string()};
}

} // namespace

NotificationDaemon::NotificationDaemon() : m_folder(makeTemporaryFolder()), m_daemon(command(m_folder)) {}

std::string NotificationDaemon::shown() const
{
    return readFile(m_folder / "record.txt");
}

int NotificationDaemon::displayed()
{
    // stoi stops at the newline that follows the number.
    return std::stoi(run({"dunstctl", "count", "displayed"}));
}

} // namespace support
