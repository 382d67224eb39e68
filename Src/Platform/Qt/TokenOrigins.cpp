#include "Platform/Qt/TokenOrigins.h"

#include <algorithm>
#include <optional>

#include <QUrl>

#include "Platform/Qt/AppSettings.h"

namespace briarton {

namespace {

// "scheme://host:port" of an http or https address, with the scheme's port when none is given.
std::optional<std::string> originOf(const std::string& address) {
    const QString text = QString::fromStdString(address);
    // A backslash is read as a slash by some browsers and not by others: no token either way.
    if (text.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port).toStdString();
}

}  // namespace

TokenOrigins::TokenOrigins(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        if (auto origin = originOf(address)) {
            origins_.push_back(std::move(*origin));
        }
    }
}

TokenOrigins TokenOrigins::fromSettings(const AppSettings& settings) {
    std::vector<std::string> addresses = {settings.service.serverBase, settings.service.shopTokenBase,
                                          settings.service.webBase};
    addresses.insert(addresses.end(), settings.tokenHosts.begin(), settings.tokenHosts.end());
    return TokenOrigins(addresses);
}

bool TokenOrigins::mayReceiveToken(const std::string& url) const {
    const auto origin = originOf(url);
    return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

}  // namespace briarton
