#pragma once

#include <QString>

namespace Feedback {

/// Opens a link that came from a feed. Only web pages over HTTPS, mail addresses and the scheme of `Base::UrlScheme`
/// are opened, since any other link could start a program; the rest is logged and gives false. A mail link keeps only
/// its addresses, its subject and its body. GUI thread only.
bool openLink(const QString& url);

} // namespace Feedback
