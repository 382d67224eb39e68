#pragma once

#include <string>

#include <QUrl>

namespace briarton::WebAddress {

// The address a web screen may load: an http or https address with a host. Anything else (a local
// file, a script address, an unknown scheme) is refused rather than guessed at.
bool isLoadable(const QUrl& url);
QUrl loadableUrl(const std::string& address);

// Whether the two addresses are of one origin: the same scheme, host and port (a missing port is
// the scheme's own). An address without a host is of no origin.
bool sameOrigin(const QUrl& a, const QUrl& b);

// The address with a parameter added: after "&" when it has a query already, after "?" otherwise,
// and before any fragment.
std::string withParameter(const std::string& address, const std::string& key, const std::string& value);

// The address without the login and shop tokens, for handing to someone else.
std::string withoutTokens(const std::string& address);

// The address with the values of tokens and passwords masked, and cut to a few KB, for the log.
std::string forLog(const std::string& address);

}  // namespace briarton::WebAddress
