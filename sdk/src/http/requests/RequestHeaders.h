#pragma once

#include <corvane/http/requests/HttpSessionEmulator.h>

namespace corvane::http {

/// The headers to send: `defaults`, with the request's cookies and then those of `emulator`, if any, joined into
/// their Cookie field, and the request's own headers set over all of it.
inline HttpHeaders assembleHeaders(const HttpHeaders& defaults, const std::shared_ptr<HttpSessionEmulator>& emulator,
                                   const HttpSimpleRequest& request)
{
    HttpHeaders headers =
        EmulatorPrepareRequest(emulator, request.url, HttpHeaders::setCookies(defaults, request.cookies));
    headers.set(request.headers);
    return headers;
}

} // namespace corvane::http
