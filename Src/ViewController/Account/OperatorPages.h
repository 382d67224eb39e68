#pragma once

#include <QString>

#include "ViewController/Home/ModuleLinkSource.h"

namespace briarton {

// A fixed page of the operator's web site (the terms, the about page): the configured web server's
// base followed by the path.
inline QString operatorPage(const char* path) {
    return QString::fromStdString(moduleLinkSource().webBase) + QString::fromLatin1(path);
}

}  // namespace briarton
