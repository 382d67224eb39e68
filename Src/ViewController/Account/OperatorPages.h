#pragma once

#include <QString>

#include "ViewController/Routing/ModuleLinkSource.h"

namespace briarton {

// The operator's own pages, under the operator's site.
inline constexpr const char* kAboutUsPage = "/about-us.html";
inline constexpr const char* kTermsPage = "/app-privacy.html";

// A fixed page of the operator's web site (the terms, the about page): the configured operator
// site's base followed by the path.
inline QString operatorPage(const char* path) {
    const ModuleLinkSource& source = moduleLinkSource();
    return QString::fromStdString(source.operatorSite.empty() ? source.webBase : source.operatorSite) +
           QString::fromLatin1(path);
}

// A page of the shop server (the "我的" tab's order, coupon and collection pages): the configured web
// server's base followed by the path.
inline QString shopPage(const char* path) {
    return QString::fromStdString(moduleLinkSource().webBase) + QString::fromLatin1(path);
}

}  // namespace briarton
