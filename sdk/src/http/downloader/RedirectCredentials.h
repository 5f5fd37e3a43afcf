#pragma once

#include <string>

namespace corvane::http {

class DownloadStream;
class HttpSessionEmulator;

/// Gives the request that follows a redirect the cookies and the authorization that are meant for its target, and shows
/// the redirect's response to the emulator, which may be null.
void updateCredentials(DownloadStream& stream, HttpSessionEmulator* emulator, const std::string& from,
                       const std::string& to);

} // namespace corvane::http
