#pragma once

#include <corvane/downloader/Callbacks.h>
#include <corvane/tiktok/http/SearchResult.h>

namespace corvane::dravelin {

/// The receiver's search callback that hands `callback` the hits, and a stop, in the core's own terms.
tiktokhttpreceiver::SearchCallback toReceiverSearchCallback(SearchCallback callback);

} // namespace corvane::dravelin
