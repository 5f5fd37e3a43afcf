#pragma once

#include <corvane/http/context/HttpHeaders.h>

#include <string_view>

namespace corvane::http {

/// Whether the first bytes of a body are those of a text document: a login wall, an error page, a note or JSON where a
/// picture or a video should be. A picture or a video holds binary bytes within its first kilobyte, whatever its
/// container; text holds none, or is UTF-16 after its byte-order mark. Some bytes of a picture or a video may read as
/// text for a stretch, so only a body's own beginning tells.
bool IsTextDocument(std::string_view head);

/// A media type, without its parameters, that says text: a misconfigured server sends media bytes so too.
bool IsTextType(std::string_view mediaType);

/// Whether an answer is a text document where a picture or a video should be, told by the first bytes of its body. An
/// answer that begins the resource is judged by its bytes alone; one that continues it only when its type says text as
/// well.
bool IsTextAnswer(const HttpHeaders& headers, std::string_view head);

} // namespace corvane::http
