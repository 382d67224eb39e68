#include "ViewController/CommonView/WebBridge/WebAddress.h"

#include <QRegularExpression>

#include "Foundation/ReplyParser.h"

namespace briarton::WebAddress {

namespace {

bool isTokenKey(QStringView key) {
    static const QStringList keys = {QStringLiteral("token"), QStringLiteral("access_token"),
                                     QStringLiteral("password"), QStringLiteral("userPassword")};
    return keys.contains(key, Qt::CaseInsensitive);
}

}  // namespace

bool isLoadable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto portOf = [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    };
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

QUrl loadableUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::TolerantMode);
    return isLoadable(url) ? url : QUrl();
}

std::string withParameter(const std::string& address, const std::string& key, const std::string& value) {
    const std::size_t fragment = address.find('#');
    const std::string base = address.substr(0, fragment);
    const std::string rest = fragment == std::string::npos ? "" : address.substr(fragment);
    // Joined without a separator only where the query is empty or ends with one: a "?" inside the
    // query (an address in a value) is no separator, and a parameter glued to it would be part of
    // that value, out of reach of withoutTokens.
    const std::size_t query = base.find('?');
    const char* joiner =
        query == std::string::npos ? "?" : (query + 1 == base.size() || base.back() == '&' ? "" : "&");
    return base + joiner + key + "=" + value + rest;
}

// The query is read and written again in one pass, as QUrlQuery reads and writes it (an "=" in a
// value is encoded; empty items before the first one written and after the last "&" vanish), so a
// shared address reads as it always has. QUrlQuery itself takes a pass over every item for each
// token it removes: a long address of tokens took quadratic time.
std::string withoutTokens(const std::string& address) {
    QUrl url(QString::fromStdString(address));
    if (!url.hasQuery()) {
        return address;
    }
    const QString query = url.query(QUrl::FullyEncoded);
    QString kept = QStringLiteral("");  // not null: a query of empty items keeps its "?"
    bool anyKept = false;
    qsizetype start = 0;
    while (start < query.size()) {
        qsizetype end = query.indexOf(u'&', start);
        if (end < 0) {
            end = query.size();
        }
        const QStringView item = QStringView(query).sliced(start, end - start);
        start = end + 1;
        const qsizetype equals = item.indexOf(u'=');
        if (isTokenKey(equals < 0 ? item : item.first(equals))) {
            continue;
        }
        if (!kept.isEmpty()) {
            kept += u'&';
        }
        anyKept = true;
        if (equals < 0) {
            kept += item;
            continue;
        }
        kept += item.first(equals + 1);
        QStringView value = item.sliced(equals + 1);
        for (qsizetype next = value.indexOf(u'='); next >= 0; next = value.indexOf(u'=')) {
            kept += value.first(next);
            kept += QLatin1String("%3D");
            value = value.sliced(next + 1);
        }
        kept += value;
    }
    // A null query drops the "?" too.
    url.setQuery(anyKept ? kept : QString(), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string forLog(const std::string& address) {
    static const QRegularExpression secret(
        QStringLiteral("((?:^|[?&;#/])(?:access_token|token|password|userPassword)=)[^&#;]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromStdString(address);
    text.replace(secret, QStringLiteral("\\1***"));
    // Masked first, then cut: a cut may not leave part of a secret unmasked.
    return ReplyParser::forLog(text.toStdString());
}

}  // namespace briarton::WebAddress
